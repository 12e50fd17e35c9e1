#pragma once

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"
#include "test_window.h"

#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Imports, loads and economy reads run on a worker: waits until the
// catalogue shows their end.
inline bool waitForCatalogue(zok::TForm2 &window, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&window] { return !window.cataloguePanel().busy(); }, timeoutMs);
}

// The real window, started on an empty config root in a private working
// directory and shown offscreen, with the desktop faked.
struct CatalogueWindow : TestWindow {
    // The name the catalogue tests know the window by.
    std::unique_ptr<zok::TForm2> &window = form;

    CatalogueWindow() : TestWindow(EmptyRoot) { start(); }

    const zok::CatalogueControls &cat() const { return window->cataloguePanel().controls(); }
    zok::CatalogueModel &model() const { return window->catalogue(); }
    QStringList shown() const
    {
        QStringList rows;
        for (int r = 0; r < model().rowCount(); ++r)
            rows << model().shownEntry(r);
        return rows;
    }
    void clickButton(QPushButton *button) const
    {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // "AddTypes" with the file dialog answering the given path, to its end.
    void importFile(const QString &path)
    {
        desktop.filesToChoose << path;
        clickButton(cat().AddTypes);
        if (!waitForCatalogue(*window))
            qFatal("the import did not end");
    }
    void loadFile(const QString &path)
    {
        desktop.filesToChoose << path;
        clickButton(cat().LoadFile);
        if (!waitForCatalogue(*window))
            qFatal("the load did not end");
    }
};
