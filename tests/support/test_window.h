#pragma once

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "fake_desktop.h"
#include "workdir.h"

#include <QCoreApplication>
#include <QListView>
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>
#include <memory>

// The real window over a config root in a private working directory, with
// the desktop faked: the one window the window tests start.
struct TestWindow {
    enum Root {
        ExampleRoot,  // a copy of the bundled example config
        EmptyRoot,    // every file there, no kits
        NoRoot,       // the test writes what it needs before start()
    };

    WorkDir dir;
    FakeDesktop desktop;
    std::unique_ptr<zok::TForm2> form;

    explicit TestWindow(Root root)
    {
        if (root == ExampleRoot)
            dir.copyExampleConfigRoot();
        else if (root == EmptyRoot)
            dir.writeEmptyConfigRoot();
    }

    // Starts the window as the program does, shows it on the kit tab given
    // (-1: the tab it opens on) and waits until it is on screen. A start-up
    // that fails ends the test run with its message.
    void start(int kitTab = -1)
    {
        form = zok::createMainWindow(desktop);
        if (!form)
            qFatal("start-up failed: %s", qPrintable(desktop.startupErrors.join('\n')));
        show(kitTab);
    }
    // The window without start-up's reading of the files.
    void build(int kitTab = -1)
    {
        form = std::make_unique<zok::TForm2>(desktop);
        show(kitTab);
    }
    // Keyboard tests need the window active, not just shown.
    void activate() const
    {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("window not active");
    }

    template <class W>
    W *find(const QString &name) const
    {
        W *w = form->findChild<W *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    int tab() const { return form->frame().TabControl1->currentIndex(); }
    void click(const QString &name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    void clickRow(QListWidget *list, int row) const
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Selects a catalogue entry as a click would, but without a click in
    // ItemList, so the catalogue's no-kit warning stays out of the test.
    void chooseEntry(int row) const
    {
        QListView *items = find<QListView>("ItemList");
        items->selectionModel()->setCurrentIndex(items->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    }

private:
    void show(int kitTab)
    {
        if (kitTab >= 0)
            form->frame().TabControl1->setCurrentIndex(kitTab);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("window not exposed");
        QCoreApplication::processEvents();
    }
};
