#pragma once

class QThreadPool;

namespace zok {

// The threads the editor's long work runs on (reading an economy, building
// the name set, freeing a large catalogue). Not Qt's global pool: the raster
// paint engine splits its fills over that one and waits for them, so a
// paint would wait for a free thread there while a read runs.
QThreadPool *backgroundPool();

} // namespace zok
