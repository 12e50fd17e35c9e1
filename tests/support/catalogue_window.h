#pragma once

#include "app/tform2.h"
#include "catalogue/catalogue_model.h"
#include "catalogue/catalogue_panel.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_tab.h"
#include "fake_desktop.h"
#include "workdir.h"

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
struct CatalogueWindow {
    WorkDir dir;
    FakeDesktop desktop;
    std::unique_ptr<zok::TForm2> window;

    CatalogueWindow()
    {
        dir.writeEmptyConfigRoot();
        window = zok::createMainWindow(desktop);
        if (!window)
            qFatal("the window did not start: %s", qPrintable(desktop.startupErrors.join('\n')));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window was not exposed");
    }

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
