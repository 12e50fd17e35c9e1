#pragma once

#include "test_window.h"

#include <QComboBox>

// The real window on a copy of the example config, active on one kit tab,
// with two catalogue entries to pick; the smol tab shows the yellow crate.
struct ExampleWindow : TestWindow {
    explicit ExampleWindow(int tab) : TestWindow(ExampleRoot)
    {
        start(tab);
        activate();
        if (tab == 3)
            find<QComboBox>("SmolWeaponCrateColor")->setCurrentIndex(0);
        form->catalogue().setEntries({"NewItem_A", "NewItem_B"});
    }
};
