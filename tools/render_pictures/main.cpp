// Writes the window's pictures: the window icon, the clear icon and the two
// HowTo pictures, the steps picture grabbed from the real window filled with
// sample kits and catalogue entries.
//
//   render_pictures [RESOURCE_DIR]    (default: the source tree's resources)

#include "app/desktop.h"
#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "kits/clothing/clothing_tab.h"
#include "config/activation.h"
#include "config/disk_write.h"
#include "config/paths.h"
#include "config/textlines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace zok;

namespace {

// Nothing here may wait for a person.
class SilentDesktop : public Desktop {
public:
    QString chooseOpenFile(QWidget *) override { return QString(); }
    QString chooseDirectory(const QString &, const QString &) override { return QString(); }
    void showMessage(QWidget *, const QString &text) override { report(text); }
    void showError(QWidget *, const QString &text) override { report(text); }
    void showStartupError(const QString &text) override { report(text); }
    int ask(QWidget *, const Question &question) override
    {
        report(question.text);
        return question.escapeButton;
    }
    int showDifferences(QWidget *, const Differences &differences) override
    {
        report(differences.text);
        return differences.escapeButton;
    }
    void openUrl(const QUrl &) override {}

private:
    // Everything the window would show a person goes to stderr with a fixed prefix, which keeps
    // stdout for the list of written files that save prints.
    static void report(const QString &text)
    {
        std::fprintf(stderr, "window said: %s\n", qPrintable(text));
    }
};

// kMarker colours the step markers in drawMarker; the other two fill the card and the stripe of
// windowIcon.
const QColor kMarker(0xFF, 0xD4, 0x00);
const QColor kFrameRed(0xBB, 0x24, 0x24);
const QColor kPageGreen(0x37, 0xF1, 0x37);

// The parent folder is created first, so a fresh resource or dist tree needs no setup; a failed
// write ends the run through qFatal instead of leaving a picture out.
void save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    std::printf("%s (%d x %d)\n", qPrintable(path), image.width(), image.height());
}

// A transparent, premultiplied start, so the corners outside the drawn shapes of both icons stay
// see-through.
QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A keycard: the frame's red, a green stripe, a gold chip.
QImage windowIcon(int side)
{
    QImage image = blank(QSize(side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in a 256-unit square scaled to the requested side: for side 64 the
    // factor is 0.25, so the card at 16, 48, 224 x 160 lands at 4, 12, 56 x 40.
    p.scale(side / 256.0, side / 256.0);
    const QRectF card(16, 48, 224, 160);
    p.setPen(QPen(QColor(0x5A, 0x10, 0x10), 6));
    p.setBrush(kFrameRed);
    p.drawRoundedRect(card, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(kPageGreen);
    // The stripe spans x 19 to 237, just inside the 6-wide outline centred on the card's edges at
    // 16 and 240, so the outline stays visible at both ends.
    p.drawRect(QRectF(19, 80, 218, 30));
    p.setBrush(QColor(0xE8, 0xC0, 0x4A));
    const QRectF chip(44, 130, 56, 44);
    p.drawRoundedRect(chip, 8, 8);
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 3));
    // The two lines cross at the chip's centre, (72, 152), quartering it.
    p.drawLine(QPointF(chip.left(), chip.center().y()), QPointF(chip.right(), chip.center().y()));
    p.drawLine(QPointF(chip.center().x(), chip.top()), QPointF(chip.center().x(), chip.bottom()));
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 140), QPointF(212, 140));
    p.drawLine(QPointF(128, 166), QPointF(188, 166));
    return image;
}

QImage clearIcon()
{
    // With round caps of width 3, the ends reach 1.5 beyond the points 3 and 11, so the cross
    // spans 1.5 to 12.5 and stays inside the 14 x 14 image.
    QImage image = blank(QSize(14, 14));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xE0, 0x1E, 0x1E), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(11, 11));
    p.drawLine(QPointF(11, 3), QPointF(3, 11));
    return image;
}

void drawFolder(QPainter &p, const QRectF &r)
{
    QPainterPath tab;
    // The tab takes the top-left 45% by 40% of r, and the body, drawn afterwards from 20% down,
    // covers its lower half; for the 20 x 16 folder at (8, 6) the tab is 9 x 6.4 and the body
    // starts at y 9.2.
    tab.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, r.height() * 0.4), 2, 2);
    p.setPen(QPen(QColor(0xB8, 0x8A, 0x1E), 1));
    p.setBrush(QColor(0xE9, 0xB3, 0x3A));
    p.drawPath(tab);
    p.setBrush(QColor(0xF8, 0xCF, 0x5C));
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.2, r.width(), r.height() * 0.8),
                      2, 2);
}

// The config root folder lying beside the program's file, as a file
// manager lists them; the folder's row is the one to notice.
QImage configRootPicture(const QImage &programIcon)
{
    // Two rows of 26 pixels plus a one-pixel frame make up the fixed 255 x 54 picture.
    QImage image(255, 54, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    p.setFont(font);

    const QRectF folderRow(1, 1, 253, 26);
    p.setPen(QColor(0x99, 0xC9, 0xEF));
    p.setBrush(QColor(0xCC, 0xE8, 0xFF));
    p.drawRect(folderRow);
    drawFolder(p, QRectF(8, 6, 20, 16));
    p.setPen(Qt::black);
    p.drawText(QRectF(36, 1, 210, 26), Qt::AlignVCenter | Qt::AlignLeft,
               paths::ConfigRoot);

    // The 64-pixel icon passed in is scaled down to 20 x 20, which is why smooth pixmap transforms
    // are switched on above.
    p.drawImage(QRectF(8, 30, 20, 20), programIcon);
    p.drawText(QRectF(36, 27, 210, 26), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("zok-kit-editor"));
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.setBrush(Qt::NoBrush);
    // With antialiasing on, the half-pixel offset puts the one-pixel border exactly on the outer
    // pixel rows and columns instead of blurring it across two.
    p.drawRect(QRectF(0.5, 0.5, 254, 53));
    return image;
}

// The sample files are the tool's own: nothing to ask before writing them.
class NoQuestions : public WriteAsker {
public:
    // Each question answers itself without a person: a file changed on disk is overwritten,
    // protected conversion is declined and conversion notices are dropped.
    OnChange changedOnDisk(const Document &, bool) override { return OnChange::Overwrite; }
    bool convertProtected(const Document &) override { return false; }
    void converted(const Document &, const QStringList &) override {}
};

// A small config root with three clothing kits, in the current directory.
void writeSampleConfigRoot()
{
    // Every path here is relative, so the tree lands in whatever the current directory is;
    // stepsPicture has switched it to a temporary folder before calling.
    for (const char *dir : {"Clothing", "Weapons", "General", "Other"})
        QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/") + QLatin1String(dir));
    writeFileBytes(paths::ActivationFile, LineList(activationFileLines(false)).toBytes());
    // Each kit file starts as an empty array under its own key, so the window opens with no kits
    // and the clothing kits added later are the only ones.
    writeFileBytes(paths::ClothingKitFile, LineList({"{", "\"m_ZOKConfig_Clothing\": [", "   ]", "}"}).toBytes());
    writeFileBytes(paths::WeaponKitFile, LineList({"{", "\"m_ZOKConfig_Weapons\": [", "   ]", "}"}).toBytes());
    writeFileBytes(paths::GeneralKitFile, LineList({"{", "\"m_ZOKConfig_Loot\": [", "   ]", "}"}).toBytes());
}

struct Target {
    QRect rect;  // in window coordinates
    // False when rect is the fallback layout place rather than a control actually found and
    // visible.
    bool found;
};

QRect inWindow(const QWidget *window, const QWidget *w, const QRect &local)
{
    // Only the corner is mapped and the size kept, which holds because nothing between the widgets
    // is scaled.
    return QRect(w->mapTo(window, local.topLeft()), local.size());
}

// Where a marker goes: the named control (or its selected row), else the
// control's place in the window's layout.
Target findTarget(const TForm2 &window, const QString &name, QWidget *fallbackHolder,
                  const QRect &fallback)
{
    auto *w = window.findChild<QWidget *>(name);
    // A control missing from the window, or hidden in it such as on a page not shown, gets the
    // fallback rectangle from its holder's coordinates.
    if (!w || !w->isVisibleTo(&window))
        return {inWindow(&window, fallbackHolder, fallback), false};
    // For a list only the current row is marked, clipped to the viewport; with no current index,
    // or a row scrolled fully out of view, the whole view is marked instead.
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            const QRect row = view->visualRect(current).intersected(view->viewport()->rect());
            if (!row.isEmpty())
                return {inWindow(&window, view->viewport(), row), true};
        }
    }
    return {inWindow(&window, w, w->rect()), true};
}

enum class Side { Left, Above };

void drawMarker(QPainter &p, const QRect &target, int number, Side side, const QRect &bounds)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMarker, 3));
    p.drawRoundedRect(QRectF(target).adjusted(-3, -3, 3, 3), 4, 4);

    // The disc goes 8 pixels left of the target, or 6 above it, and moves to the right or below
    // when it would cross the left or top edge of bounds: a target at left 20 gives centre x 20 -
    // 13 - 8 = -1, whose edge at -14 is past 0, so it moves to right + 21.
    const int radius = 13;
    QPoint centre(target.left() - radius - 8, target.center().y());
    if (side == Side::Above)
        centre = QPoint(target.center().x(), target.top() - radius - 6);
    if (centre.x() - radius < bounds.left())
        centre.setX(target.right() + radius + 8);
    if (centre.y() - radius < bounds.top())
        centre.setY(target.bottom() + radius + 6);
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(kMarker);
    p.drawPath(disc);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
               Qt::AlignCenter, QString::number(number));
}

QImage stepsPicture()
{
    // The temporary folder is removed when this function returns, so the window is destroyed and
    // the previous directory restored before then.
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeSampleConfigRoot();

    SilentDesktop desktop;
    // Start-up reads the sample files just written; a null window means it could not, and the tool
    // stops.
    auto window = createMainWindow(desktop);
    if (!window)
        qFatal("the window did not start on the sample config root");

    ClothingDocument &clothing = window->clothingTab().document();
    // Each kit is saved and the document reloaded, so the next save works from the file as it now
    // stands on disk.
    for (const char *tier : {"green", "blue", "red"}) {
        TClothingKit kit;
        kit.zok_Tier = QLatin1String(tier);
        kit.zok_Shirt = QStringLiteral("TShirt_Black");
        kit.zok_Pants = QStringLiteral("CargoPants_Green");
        NoQuestions asker;
        clothing.saveWith(kit, asker);
        clothing.load();
    }

    const FrameControls &frame = window->frame();
    frame.Z->setCurrentIndex(1);
    frame.TabControl1->setCurrentIndex(0);
    // Showing and processing events before the selections below lays out the views, so visualRect
    // in findTarget returns real row positions.
    window->show();
    QCoreApplication::processEvents();

    if (auto *kits = window->findChild<QListWidget *>(QStringLiteral("ClothingKitList")))
        kits->setCurrentRow(1);
    window->catalogue().setEntries({"BallisticHelmet_Black", "BallisticHelmet_Green",
                                    "GorkaHelmet", "MotoHelmet_Red", "PlateCarrierVest",
                                    "TacticalGloves_Black", "NVGoggles", "MilitaryBelt"});
    const CatalogueControls &cat = window->cataloguePanel().controls();
    cat.ItemList->setCurrentIndex(window->catalogue().index(2, 0));
    // The slot takes the selected entry the way a click gives it.
    if (auto *helm = window->findChild<QWidget *>(QStringLiteral("zok_Helm")))
        QMetaObject::invokeMethod(helm, "clicked");
    // The steps end with the kit as saved, so the tab carries no modified mark.
    window->clothingTab().document().undoStack().setClean();
    QCoreApplication::processEvents();

    QWidget *tab = frame.TabItem4;
    QWidget *catalogueHolder = frame.TabItem1;
    // Fallback rectangles are in the holder tab's coordinates; findTarget maps them into the
    // window.
    const Target targets[] = {
        findTarget(*window, QStringLiteral("ClothingKitList"), tab, QRect(240, 54, 257, 147)),
        findTarget(*window, QStringLiteral("AddTypes"), catalogueHolder,
                   QRect(576 + 389, 48, 80, 22)),
        findTarget(*window, QStringLiteral("ItemList"), catalogueHolder,
                   QRect(576, 48 + 62, 473, 20)),
        findTarget(*window, QStringLiteral("zok_Helm"), tab, QRect(240, 310, 200, 22)),
    };
    QRect all;
    for (const Target &t : targets) {
        // The margins leave room for a disc beside or above the target: left, the disc reaches 8 +
        // 2 x 13 = 34 pixels out; above, 6 + 26 = 32, both inside the 40 and 36 kept here.
        all |= t.rect.adjusted(-40, -36, 6, 6);
        if (!t.found)
            std::fprintf(stderr, "marker at its layout place: control not found\n");
    }

    const QSize size(896, 418);
    // The content at full size, whatever room the screen leaves the window.
    const QImage shot = frame.FormContent->grab().toImage();
    QRect crop(QPoint(0, 0), size);
    // The crop is centred on the markers and then clamped into the grab: a centre at x 300 gives
    // left 300 - 448 = -148, clamped to 0.
    crop.moveCenter(all.center());
    crop.moveLeft(qBound(0, crop.left(), shot.width() - size.width()));
    // Start at the kit tabs' strip: the window's outer tabs add nothing.
    const int pageTop = frame.TabItem1->mapTo(window.get(), QPoint(0, 0)).y();
    crop.moveTop(qBound(pageTop, crop.top(), shot.height() - size.height()));

    // Translating by the crop's corner lets the markers be drawn in the window coordinates of the
    // targets while landing in the cropped image.
    QImage image = shot.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.translate(-crop.topLeft());
    // The AddTypes button has LoadFile on its left: its number goes above.
    const Side sides[] = {Side::Left, Side::Above, Side::Left, Side::Left};
    // Markers are numbered 1 to 4 in the order of targets, and sides pairs with it entry by entry.
    for (int i = 0; i < 4; ++i)
        drawMarker(p, targets[i].rect, i + 1, sides[i], crop);
    p.end();

    // The window is destroyed first so nothing still refers to files in the temporary folder when
    // it goes.
    window.reset();
    QDir::setCurrent(previous);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // The pictures must not depend on the screen the tool runs on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is read when QApplication is constructed, so the variable is set before this
    // line.
    QApplication app(argc, argv);
    // The first argument replaces the resource folder fixed at build time; the second, read below,
    // does the same for the dist folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral(ZOK_RESOURCE_DIR);

    // The window registers the bundled fonts the pictures use.
    const QImage steps = stepsPicture();
    const QImage icon = windowIcon(256);
    save(icon, out + QStringLiteral("/icons/window_icon.png"));
    save(clearIcon(), out + QStringLiteral("/icons/clear_cross.png"));
    // The file-list picture takes its own 64-pixel icon, which it draws at 20 x 20.
    save(configRootPicture(windowIcon(64)), out + QStringLiteral("/pictures/howto_config_root.png"));
    save(steps, out + QStringLiteral("/pictures/howto_steps.png"));
    // The launcher's icon, in the sizes desktops look for first.
    const QString dist = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZOK_DIST_DIR);
    for (int size : {48, 64, 128, 256})
        save(windowIcon(size), QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png")
                                   .arg(dist).arg(size).arg(QStringLiteral(ZOK_DESKTOP_ID)));
    return 0;
}
