/*
 * Builds the two information pages: a how-to page of numbered steps with two pictures, and a
 * credits page of coloured texts and two clickable links. buildInfoPages only places the labels
 * and records each picture's resource in a property. Fitting texts to their boxes and loading
 * pictures wait until finishInfoPages runs, the first time TabItem2 becomes current in Z. The link
 * clicks go through the window's guard to the desktop's openUrl.
 */
#include "app/info_pages.h"

#include "widgets/clickable.h"
#include "widgets/desktop.h"
#include "app/tform2.h"
#include "widgets/ui_helpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QStringList>
#include <QUrl>

namespace zok {

namespace {
// Fixed text colours of the credits page.
const QColor kLimeGreen(0x32, 0xCD, 0x32);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlueViolet(0x8A, 0x2B, 0xE2);
const QColor kCornflowerBlue(0x64, 0x95, 0xED);
// Every text box and picture is this wide, so the centred texts line up across both pages.
const int kPageWidth = 1057;

// A static text: its box at the given place, the text centred in it. Fitted
// to the box (fitText) only when its page is first shown: measuring loads
// the font, which the first screen does not need.
QLabel *staticText(QLabel *label, const QRect &box, const QString &family, int pixelSize,
                   const QColor &colour, bool underline = false)
{
    // The label's own font is the base, so an empty family keeps the label's current family; every
    // static text is bold.
    QFont font = label->font();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setUnderline(underline);
    label->setFont(font);
    QPalette pal = label->palette();
    // The WindowText role colours a label's text.
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(box);
    return label;
}

void fitText(QLabel *label)
{
    label->setText(trimAtWordBoundary(label->text(), QFontMetrics(label->font()), label->width()));
}

QLabel *howToText(QWidget *page, const QString &name, const QString &text, QPoint at)
{
    return staticText(makeLabel(page, name, text, at), QRect(at, QSize(kPageWidth, 67)),
                      QString(), 20, Qt::white);
}

QLabel *creditsText(QWidget *page, const QString &name, const QString &text, QPoint at,
                    const QColor &colour)
{
    return staticText(makeLabel(page, name, text, at), QRect(at, QSize(kPageWidth, 65)),
                      QStringLiteral("Russo One"), 24, colour);
}

ClickableLabel *linkText(QWidget *page, const QString &name, const QString &text, QPoint at)
{
    auto *link = new ClickableLabel(text, page);
    link->setObjectName(name);
    link->setCursor(Qt::PointingHandCursor);
    // Reached with Tab and opened with Enter, as links are elsewhere.
    link->setFocusPolicy(Qt::TabFocus);
    staticText(link, QRect(at, QSize(kPageWidth, 40)), QStringLiteral("Russo One"), 26,
               kCornflowerBlue, true);
    return link;
}

// The box of a picture; the picture itself comes once the window is up.
QLabel *picture(QWidget *page, const QString &name, const QString &resource, const QRect &box)
{
    auto *label = new QLabel(page);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setAlignment(Qt::AlignCenter);
    // Read back by showPicture when the page is finished.
    label->setProperty("pictureResource", resource);
    return label;
}

// The picture scaled to fit its box, proportions kept, centred. A missing
// resource leaves the box empty rather than stopping the window.
void showPicture(QLabel *label)
{
    // A resource that cannot be loaded gives a null pixmap.
    const QPixmap pixmap(label->property("pictureResource").toString());
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
} // namespace

// Drops whole words from the end until the remaining words plus an ellipsis fit. A too-wide
// "Select Kit Import" becomes "Select Kit…", then "Select…". If even one word is too wide, the
// loop stops there and Qt's elision cuts the full text mid-word. A text that fits comes back
// unchanged, with no ellipsis.
QString trimAtWordBoundary(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    // Split on single spaces, so a trailing space, as in the Text8 text, gives an empty last word.
    // The first pass removes only that word, and trimmed() drops the space it leaves before the
    // ellipsis.
    QStringList words = text.split(QLatin1Char(' '));
    while (words.size() > 1) {
        words.removeLast();
        const QString shown = words.join(QLatin1Char(' ')).trimmed() + ellipsis;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    // Not even the first word fits: cut it where it must be cut.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void TForm2::buildInfoPages()
{
    ShowDeferral deferral;
    QWidget *howTo = m_frame.TabItem3;
    m_info.Text8 = howToText(howTo, QStringLiteral("Text8"),
                             QStringLiteral("1) Download Your KeyCard Config Folder "), {0, 30});
    m_info.Text9 = howToText(howTo, QStringLiteral("Text9"),
                             QStringLiteral("2) Place Your Config Folder In The Same Directory as "
                                            "The App And Replace Default Folder"),
                             {0, 102});
    m_info.Image1 = picture(howTo, QStringLiteral("Image1"), ConfigRootPicture,
                            QRect(0, 174, kPageWidth, 115));
    m_info.Text10 = howToText(howTo, QStringLiteral("Text10"),
                              QStringLiteral("3) Select Kit (1)  Import Types(2) Select item(3)  "
                                             "Select Placement(4) "),
                              {-8, 302});
    m_info.Image2 = picture(howTo, QStringLiteral("Image2"), StepsPicture,
                            QRect(-8, 374, kPageWidth, 403));

    QWidget *credits = m_frame.TabItem7;
    // Created before the credits texts; as a sibling made earlier, it stays below them as the
    // page's black background.
    m_info.Rectangle3 = makeRectangle(credits, QStringLiteral("Rectangle3"), Qt::black,
                                      QRect(0, 0, kPageWidth, 793), false);
    m_info.Credits = creditsText(credits, QStringLiteral("Credits"), QStringLiteral("Credits"),
                                 {0, 24}, kLimeGreen);
    m_info.Text4 = creditsText(credits, QStringLiteral("Text4"), QStringLiteral("Mod Creators"),
                               {0, 88}, kMaroon);
    m_info.Text2 = creditsText(credits, QStringLiteral("Text2"), community::AddonCreator1,
                               {0, 168}, kLimeGreen);
    m_info.Text3 = creditsText(credits, QStringLiteral("Text3"), community::AddonCreator2,
                               {0, 232}, kLimeGreen);
    m_info.Text7 = linkText(credits, QStringLiteral("Text7"),
                            QStringLiteral("ZOK_KeyCards Discord"), {0, 304});
    m_info.Text5 = creditsText(credits, QStringLiteral("Text5"), QStringLiteral("App Creator"),
                               {8, 376}, kMaroon);
    m_info.Text6 = creditsText(credits, QStringLiteral("Text6"), community::EditorMaker,
                               {0, 448}, kBlueViolet);
    m_info.Text1 = linkText(credits, QStringLiteral("Text1"), QStringLiteral("My Discord"),
                            {0, 512});

    // finishInfoPages guards itself, so switching back to TabItem2 later does nothing more.
    connect(m_frame.Z, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_frame.Z->widget(index) == m_frame.TabItem2)
            finishInfoPages();
    });

    deferral.keepFor(m_frame.TabItem2);
    m_guard.wire(this, m_info.Text7, &ClickableLabel::clicked, [this] { Text7Click(); });
    m_guard.wire(this, m_info.Text1, &ClickableLabel::clicked, [this] { Text1Click(); });
}

void TForm2::finishInfoPages()
{
    if (m_infoFinished)
        return;
    // Set before the work, so a second tab change, even one reached during it, returns at once.
    m_infoFinished = true;
    runShowSteps(m_frame.TabItem2);
    // The two links are ClickableLabels, cast to QLabel to share this list; they are fitted like
    // the other texts.
    for (QLabel *text : {m_info.Text8, m_info.Text9, m_info.Text10, m_info.Credits, m_info.Text4,
                         m_info.Text2, m_info.Text3, static_cast<QLabel *>(m_info.Text7),
                         m_info.Text5, m_info.Text6, static_cast<QLabel *>(m_info.Text1)})
        fitText(text);
    showPicture(m_info.Image1);
    showPicture(m_info.Image2);
}

// Whether the browser opened is not checked: nothing could be done about it.
void TForm2::Text7Click()
{
    m_desktop.openUrl(QUrl(community::AddonCommunityUrl));
}

void TForm2::Text1Click()
{
    m_desktop.openUrl(QUrl(community::EditorCommunityUrl));
}

} // namespace zok
