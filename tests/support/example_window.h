#pragma once

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "fake_desktop.h"
#include "workdir.h"

#include <QComboBox>
#include <QTabWidget>
#include <QtTest>
#include <memory>

// The real window on a copy of the example config, active on one kit tab,
// with two catalogue entries to pick; the smol tab shows the yellow crate.
struct ExampleWindow {
    WorkDir dir;
    FakeDesktop desktop;
    std::unique_ptr<zok::TForm2> form;

    explicit ExampleWindow(int tab)
    {
        dir.copyExampleConfigRoot();
        form = zok::createMainWindow(desktop);
        if (!form)
            qFatal("start-up failed");
        form->frame().TabControl1->setCurrentIndex(tab);
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("window not active");
        if (tab == 3)
            find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(0);
        form->catalogue().setEntries({"NewItem_A", "NewItem_B"});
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
};
