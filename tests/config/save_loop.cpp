// Saves one file over and over through the editor's write function, turn
// about with two contents, until it is killed. The fault tests kill it at
// random moments and look at what is left on disk.
//
// save_loop FOLDER FILE BYTES
#include "config/disk_write.h"
#include "config/errors.h"
#include "config/textlines.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    const qsizetype size = std::atoll(argv[3]);
    // The same contents the test builds; the old one is on disk already.
    const QByteArray contents[2] = {QByteArray(size, 'o'), QByteArray(size, 'n')};
    try {
        for (unsigned long i = 1;; ++i) {
            // Larger than a config file, so a kill lands inside a write.
            zok::writeFileBytes(file, contents[i % 2], -1, zok::CatalogueFileLimit);
            if (i == 1) {
                std::puts("saved");
                std::fflush(stdout);
            }
        }
    } catch (const zok::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
