// "GoTo Item" with 100,000 matches through the real window, against one pass
// over the entries comparing each with the wanted text.
#include "bench_common.h"

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Seven runs, so each median is the sorted value at index 3.
constexpr int kRuns = 7;

QStringList catalogue(int size, int every)
{
    QStringList entries;
    // Rows where i % every == 0 hold "Target", so row 0 always matches. With 200,000 entries and
    // every == 2 there are 100,000 matches.
    for (int i = 0; i < size; ++i)
        entries << (i % every == 0 ? QStringLiteral("Target") : QStringLiteral("item%1").arg(i));
    return entries;
}

// The scroll value the click used to reach: every match scrolled to in turn.
int scrolledInTurn(QListView *view, const zok::CatalogueModel &model, const QString &wanted)
{
    // Each match is made visible in turn, in row order, so the returned scroll value is the one
    // left by making the last match visible.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.shownEntry(row) == wanted)
            view->scrollTo(model.index(row), QAbstractItemView::EnsureVisible);
    return view->verticalScrollBar()->value();
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    BenchDesktop desktop;
    zok::TForm2 window(desktop);
    window.show();
    QCoreApplication::processEvents();
    QListView *view = window.cataloguePanel().controls().ItemList;
    QScrollBar *bar = view->verticalScrollBar();
    // The line edit and the GoTo button are found by object name.
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *button = window.findChild<QPushButton *>(QStringLiteral("Button19"));
    const QString wanted = QStringLiteral("Target");
    // The wanted text is set once and serves every click below.
    edit->setText(wanted);

    // Same end as scrolling to each match in turn, from several starts.
    bool same = true;
    for (int every : {1, 3, 7, 40}) {
        window.catalogue().setEntries(catalogue(3000, every));
        QCoreApplication::processEvents();
        // Three starts: the top, a third of the way, and the bottom. maximum() is read after the
        // events were processed for the new entries.
        for (int from : {0, bar->maximum() / 3, bar->maximum()}) {
            bar->setValue(from);
            const int expected = scrolledInTurn(view, window.catalogue(), wanted);
            // The scroll bar goes back to the same start, so the click begins where the reference
            // pass began.
            bar->setValue(from);
            button->click();
            same = same && bar->value() == expected;
        }
    }

    window.catalogue().setEntries(catalogue(200000, 2));
    QCoreApplication::processEvents();
    Figures pass, click;
    int matches = 0;
    double stall = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        matches = 0;
        const zok::CatalogueModel &model = window.catalogue();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.shownEntryView(row) == wanted)
                ++matches;
        pass.add(msSince(t));

        // Set to the top before each click, so every run scrolls the same distance.
        bar->setValue(0);
        t.start();
        button->click();
        click.add(msSince(t));
        bar->setValue(0);
        stall = std::max(stall, longestStall([&] { button->click(); }));
    }
    std::printf("GoTo Item, %d matches in %lld entries | one pass %6.2f ms | click %6.2f ms %4.2fx"
                " | longest stall %5.1f ms | same end as scrolling to each match: %s  (median of %d)\n",
                matches, (long long)window.catalogue().entryCount(), pass.median(),
                click.median(), click.median() / pass.median(), stall, same ? "yes" : "NO", kRuns);
    return 0;
}
