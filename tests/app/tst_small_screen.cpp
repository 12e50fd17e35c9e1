// The window on screens of several sizes: it fits the available area, its
// content keeps its size and places, and scrolling brings every edge row
// into view. The screen is an offscreen one of the size ZOK_TEST_SCREEN
// names ("WIDTHxHEIGHT" or "WIDTHxHEIGHT@SCALE"; 1366x768 when unset), made
// before the application starts; CTest runs this program once per screen.
#include "app/tform2.h"
#include "workdir.h"
#include "test_window.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace zok;

namespace {

const QSize ContentSize(1073, 862);

// Where the widget lies in the part of the content the window shows.
QRect inView(const QScrollArea *scroll, const QWidget *w)
{
    return QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
}

bool wholeInView(const QScrollArea *scroll, const QWidget *w)
{
    return scroll->viewport()->rect().contains(inView(scroll, w));
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_window = std::make_unique<TestWindow>(TestWindow::ExampleRoot);
        m_window->start();
        m_scroll = m_window->form->findChild<QScrollArea *>("FormScroll");
        QVERIFY(m_scroll);
    }
    void cleanup()
    {
        m_window.reset();
    }

    void windowFitsTheAvailableArea();
    void contentKeepsItsSizeAndPlaces();
    void windowShowsTheContentAsItIs();
    void scrollingBringsEdgeRowsIntoView_data();
    void scrollingBringsEdgeRowsIntoView();
    void windowGrowsNoLargerThanItsContent();
    void tabBringsTheFocusedControlIntoView_data();
    void tabBringsTheFocusedControlIntoView();

private:
    QSize room() const
    {
        const QMargins frame = m_window->form->windowHandle()->frameMargins();
        return m_window->form->screen()->availableGeometry().size().shrunkBy(frame);
    }
    bool screenHoldsTheWhole() const
    {
        return room().width() >= ContentSize.width() && room().height() >= ContentSize.height();
    }

    std::unique_ptr<TestWindow> m_window;
    QScrollArea *m_scroll = nullptr;
};

void SmallScreenTest::windowFitsTheAvailableArea()
{
    const QRect area = m_window->form->screen()->availableGeometry();
    QVERIFY2(area.contains(m_window->form->frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6")
                            .arg(m_window->form->frameGeometry().x()).arg(m_window->form->frameGeometry().y())
                            .arg(m_window->form->frameGeometry().width()).arg(m_window->form->frameGeometry().height())
                            .arg(area.width()).arg(area.height())));
    if (screenHoldsTheWhole()) {
        // As it always was: the content's size, fixed.
        QCOMPARE(m_window->form->size(), ContentSize);
        QCOMPARE(m_window->form->minimumSize(), ContentSize);
        QCOMPARE(m_window->form->maximumSize(), ContentSize);
        QVERIFY(!m_scroll->verticalScrollBar()->isVisible());
        QVERIFY(!m_scroll->horizontalScrollBar()->isVisible());
    } else {
        // As much of the screen as the content can use, in one direction
        // at least all of it.
        const QSize size = m_window->form->size();
        QVERIFY(size.width() == room().width() || size.height() == room().height());
        QVERIFY(m_window->form->minimumSize() != m_window->form->maximumSize());
    }
}

void SmallScreenTest::contentKeepsItsSizeAndPlaces()
{
    auto *content = m_window->form->findChild<QWidget *>("FormContent");
    QVERIFY(content);
    QCOMPARE(content->size(), ContentSize);
    QCOMPARE(m_window->form->findChild<QWidget *>("Rectangle10")->geometry(), QRect(QPoint(0, 0), ContentSize));
    QCOMPARE(m_window->form->findChild<QWidget *>("Z")->geometry(), QRect(QPoint(0, 0), ContentSize));
    QCOMPARE(m_window->form->findChild<QWidget *>("ItemList")->geometry(), QRect(576, 48, 473, 761));
    QCOMPARE(m_window->form->findChild<QWidget *>("zok_NVG")->geometry(), QRect(240, 750, 200, 22));
    // Through the tabs down to a control, at the places the pages give.
    auto *nvg = m_window->form->findChild<QWidget *>("zok_NVG");
    QCOMPARE(nvg->mapTo(content, QPoint(0, 0)), QPoint(8 + 240, 26 + 6 + 26 + 750));
}

// The scroll area adds nothing of its own to the picture but its bars: what
// the window shows is the content, pixel for pixel.
void SmallScreenTest::windowShowsTheContentAsItIs()
{
    auto *content = m_window->form->findChild<QWidget *>("FormContent");
    m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    const QRect viewport(m_scroll->viewport()->mapTo(m_window->form.get(), QPoint(0, 0)),
                         m_scroll->viewport()->size());
    const QPoint offset(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value());
    if (!screenHoldsTheWhole())
        QVERIFY(offset.y() > 0);
    const QImage shown = m_window->form->grab(viewport).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole =
        content->grab(QRect(offset, viewport.size())).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), whole.size());
    QVERIFY(shown == whole);
    if (screenHoldsTheWhole())
        QCOMPARE(viewport, QRect(QPoint(0, 0), ContentSize));
}

void SmallScreenTest::scrollingBringsEdgeRowsIntoView_data()
{
    QTest::addColumn<int>("kitTab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("toTheRight");  // else to the bottom
    QTest::newRow("zok_Armband") << 0 << "zok_Armband" << false;
    QTest::newRow("zok_NVG") << 0 << "zok_NVG" << false;
    QTest::newRow("Image14") << 0 << "Image14" << false;
    QTest::newRow("loot set Add") << 3 << "Button4" << false;
    QTest::newRow("loot set Remove") << 3 << "Button5" << false;
    QTest::newRow("AddTypes") << 2 << "AddTypes" << true;
}

void SmallScreenTest::scrollingBringsEdgeRowsIntoView()
{
    QFETCH(int, kitTab);
    QFETCH(QString, control);
    QFETCH(bool, toTheRight);
    m_window->form->frame().TabControl1->setCurrentIndex(kitTab);
    QCoreApplication::processEvents();
    auto *w = m_window->form->findChild<QWidget *>(control);
    QVERIFY(w);
    QVERIFY(w->isVisibleTo(m_window->form.get()));
    QScrollBar *bar = toTheRight ? m_scroll->horizontalScrollBar() : m_scroll->verticalScrollBar();
    const bool reachesEdge = toTheRight ? room().width() < ContentSize.width()
                                        : room().height() < ContentSize.height();
    // Where the window opens, an edge the screen cuts off is out of view.
    QCOMPARE(wholeInView(m_scroll, w), !reachesEdge);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    QVERIFY2(wholeInView(m_scroll, w),
             qPrintable(QStringLiteral("%1 at %2,%3 in a %4x%5 view")
                            .arg(control).arg(inView(m_scroll, w).x()).arg(inView(m_scroll, w).y())
                            .arg(m_scroll->viewport()->width()).arg(m_scroll->viewport()->height())));
}

void SmallScreenTest::windowGrowsNoLargerThanItsContent()
{
    m_window->form->resize(3000, 3000);
    QCoreApplication::processEvents();
    const QSize viewport = m_scroll->viewport()->size();
    QVERIFY(viewport.width() <= ContentSize.width() && viewport.height() <= ContentSize.height());
    // One bar never brings the other: a window cut short only in height
    // shows the content's whole width beside its bar.
    if (!screenHoldsTheWhole() && room().width() >= ContentSize.width() + m_scroll->verticalScrollBar()->sizeHint().width()) {
        QCOMPARE(viewport.width(), ContentSize.width());
        QVERIFY(!m_scroll->horizontalScrollBar()->isVisible());
    }
}

void SmallScreenTest::tabBringsTheFocusedControlIntoView_data()
{
    QTest::addColumn<int>("kitTab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("zok_NVG") << 0 << "zok_NVG" << false;
    QTest::newRow("loot set Remove") << 3 << "Button5" << false;
    QTest::newRow("AddTypes") << 2 << "AddTypes" << false;
    QTest::newRow("ItemList, with Shift+Tab") << 1 << "ItemList" << true;
}

void SmallScreenTest::tabBringsTheFocusedControlIntoView()
{
    QFETCH(int, kitTab);
    QFETCH(QString, control);
    QFETCH(bool, backwards);
    m_window->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->form.get()));
    m_window->form->frame().TabControl1->setCurrentIndex(kitTab);
    auto *target = m_window->form->findChild<QWidget *>(control);
    QVERIFY(target);
    m_window->form->findChild<QWidget *>("Z")->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 100 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), target);
    QCoreApplication::processEvents();
    // All of it, or for a control larger than the view, as much as fits.
    const QRect view = m_scroll->viewport()->rect();
    const QRect shown = inView(m_scroll, target);
    QCOMPARE((view & shown).size(), shown.size().boundedTo(view.size()));
}

// The screen has to exist before the application does.
int main(int argc, char *argv[])
{
    const QString wanted = qEnvironmentVariable("ZOK_TEST_SCREEN", QStringLiteral("1366x768"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)(?:@([\\d.]+))?$")).match(wanted);
    if (!m.hasMatch())
        qFatal("ZOK_TEST_SCREEN: expected WIDTHxHEIGHT[@SCALE], got %s", qPrintable(wanted));
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QJsonObject screen{{"name", "test"},          {"x", 0},           {"y", 0},
                       {"width", m.captured(1).toInt()}, {"height", m.captured(2).toInt()},
                       {"logicalDpi", 96},        {"logicalBaseDpi", 96}, {"dpr", 1}};
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson()) < 0)
        qFatal("cannot write %s", qPrintable(config));
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    if (!m.captured(3).isEmpty())
        qputenv("QT_SCALE_FACTOR", m.captured(3).toLatin1());
    QApplication app(argc, argv);
    SmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
