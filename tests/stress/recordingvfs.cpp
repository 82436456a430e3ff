/*
 * A SQLite VFS that wraps the default one and, for every file under a chosen folder, keeps the
 * content as of its last successful sync plus each write and truncation made since. Each write,
 * truncation or sync of a recorded file counts down an armed callback, which runs just before the
 * operation that reaches zero. writeImage, called from that callback, rebuilds each file as a
 * power cut could leave it: synced content with each later change dropped, applied, or torn sector
 * by sector. The calls go in order: instance() registers the VFS, record() picks the folder,
 * cutBefore() arms, and stop() ends.
 */
#include "recordingvfs.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace tavrin::test {
namespace {

// Granularity of a torn write: each 512-byte aligned piece of the write lands or is lost on its
// own.
constexpr sqlite3_int64 kSector = 512;

// One recorded write or truncation, kept in order so it can be replayed onto the synced content.
struct Change {
    bool truncation = false;
    sqlite3_int64 offset = 0; // or the new size of a truncation
    std::string bytes;
};

// Replaying since, in order, onto synced gives what the real file holds now; exists is false
// before the first open under the folder and after a delete.
struct FileState {
    bool exists = false;
    std::string synced; // the content as of the last sync
    std::vector<Change> since;
};

// A write past the end grows the content first, zero-filling the gap: with 10 bytes of content, a
// 4-byte write at offset 20 resizes to 24 and leaves bytes 10–19 zero.
void apply(std::string& content, const Change& c)
{
    if (c.truncation) {
        content.resize(static_cast<size_t>(c.offset));
        return;
    }
    const size_t end = static_cast<size_t>(c.offset) + c.bytes.size();
    if (content.size() < end)
        content.resize(end);
    content.replace(static_cast<size_t>(c.offset), c.bytes.size(), c.bytes);
}

// Process-wide state shared by every wrapped file and by RecordingVfs. The map is keyed by the
// full name SQLite opens, and atCut fires only once.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    std::string folder;
    std::map<std::string, FileState> files;
    long countdown = 0;
    std::function<void()> atCut;
    RecordingVfs::Counts counts;

    // A prefix match on the name; record() adds a trailing slash so that a folder shop1 does not
    // also match shop10.
    bool recorded(const char* name) const
    {
        return !folder.empty() && name && std::strncmp(name, folder.c_str(), folder.size()) == 0;
    }
    // One more write, truncation or sync of a recorded file: the cut comes before it.
    void tick()
    {
        // With a countdown of 3, the callback runs on the third operation, before that operation
        // reaches the real file. It is moved out and cleared first, so it fires once even if it
        // causes further operations.
        if (atCut && --countdown <= 0) {
            auto cut = std::move(atCut);
            atCut = nullptr;
            cut();
        }
    }
};

State& state()
{
    static State s;
    return s;
}

// SQLite allocates szOsFile bytes per open file. This header is followed directly by the real
// VFS's file object, which real() reaches just past the header.
struct File {
    sqlite3_file base;
    FileState* recorded;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* fileOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}
sqlite3_file* realOf(sqlite3_file* f)
{
    return fileOf(f)->real();
}

int fileClose(sqlite3_file* f)
{
    return realOf(f)->pMethods->xClose(realOf(f));
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (FileState* s = fileOf(f)->recorded) {
        // The tick comes before the change is recorded, so at a cut this write is not yet in since
        // and the image treats it as never begun.
        state().tick();
        s->since.push_back({false, offset, std::string(static_cast<const char*>(buffer), static_cast<size_t>(amount))});
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (FileState* s = fileOf(f)->recorded) {
        state().tick();
        s->since.push_back({true, size, {}});
    }
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int fileSync(sqlite3_file* f, int flags)
{
    FileState* s = fileOf(f)->recorded;
    if (s)
        state().tick();
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    // Changes fold into synced only when the real sync succeeded; since the tick comes first, a
    // cut at a sync leaves them all pending.
    if (s && rc == SQLITE_OK) {
        for (const Change& c : s->since)
            apply(s->synced, c);
        s->since.clear();
    }
    return rc;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int fileLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int fileUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int fileSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int fileDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

// Version 3, so shared memory and memory-mapped fetches are passed through as well; every method
// forwards, and only write, truncate and sync also record.
const sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

// Reads the whole file; a file that cannot be opened is reported absent, with empty content.
std::string contentOnDisk(const char* name, bool* exists)
{
    std::ifstream in(name, std::ios::binary);
    *exists = static_cast<bool>(in);
    return *exists ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    State& st = state();
    File* file = fileOf(f);
    // Cleared before the real open: if that open fails, SQLite does not call xClose on a wrapper
    // whose pMethods is null.
    file->base.pMethods = nullptr;
    file->recorded = nullptr;
    const int rc = st.real->xOpen(st.real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    if (st.recorded(name)) {
        FileState& s = st.files[name];
        // Only the first open since record() or the last delete reads the disk; later opens share
        // the state, so pending changes are kept.
        if (!s.exists) {
            // What is there at the first opening counts as synced; a file made now starts empty.
            bool onDisk = false;
            s.synced = contentOnDisk(name, &onDisk);
            s.since.clear();
            s.exists = true;
        }
        file->recorded = &s;
    }
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& st = state();
    const int rc = st.real->xDelete(st.real, name, syncDir);
    // The state is emptied and marked absent, so the image leaves this file out and a later open
    // starts again from the disk.
    if (rc == SQLITE_OK && st.recorded(name)) {
        auto it = st.files.find(name);
        if (it != st.files.end()) {
            it->second.exists = false;
            it->second.synced.clear();
            it->second.since.clear();
        }
    }
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return state().real->xAccess(state().real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return state().real->xFullPathname(state().real, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return state().real->xDlOpen(state().real, name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out)
{
    state().real->xDlError(state().real, size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return state().real->xDlSym(state().real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle)
{
    state().real->xDlClose(state().real, handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return state().real->xRandomness(state().real, size, out);
}
int vfsSleep(sqlite3_vfs*, int micros)
{
    return state().real->xSleep(state().real, micros);
}
int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return state().real->xCurrentTime(state().real, out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out)
{
    return state().real->xGetLastError(state().real, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return state().real->xCurrentTimeInt64(state().real, out);
}

} // namespace

// Wraps whichever VFS is the default at this moment and registers itself as the new default, so
// every connection opened later goes through it. szOsFile reserves room for the header plus the
// real file object.
RecordingVfs::RecordingVfs()
{
    State& st = state();
    st.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = st.vfs;
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(File)) + st.real->szOsFile;
    v.mxPathname = st.real->mxPathname;
    v.zName = "tavrin-recording";
    v.xOpen = vfsOpen;
    v.xDelete = vfsDelete;
    v.xAccess = vfsAccess;
    v.xFullPathname = vfsFullPathname;
    v.xDlOpen = vfsDlOpen;
    v.xDlError = vfsDlError;
    v.xDlSym = vfsDlSym;
    v.xDlClose = vfsDlClose;
    v.xRandomness = vfsRandomness;
    v.xSleep = vfsSleep;
    v.xCurrentTime = vfsCurrentTime;
    v.xGetLastError = vfsGetLastError;
    v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&v, 1);
}

RecordingVfs& RecordingVfs::instance()
{
    // Built and registered on the first call only; connections opened before that call do not go
    // through it.
    static RecordingVfs vfs;
    return vfs;
}

void RecordingVfs::record(const std::string& folder)
{
    State& st = state();
    st.files.clear();
    // Forgets all earlier file states. The folder always ends in a slash, which is what recorded()
    // relies on.
    st.folder = folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

void RecordingVfs::stop()
{
    State& st = state();
    st.folder.clear();
    st.files.clear();
    // Dropping the armed callback and the folder lets all later operations pass through
    // unrecorded.
    st.atCut = nullptr;
}

void RecordingVfs::cutBefore(long operations, std::function<void()> atCut)
{
    // A later call replaces any callback still armed.
    state().countdown = operations;
    state().atCut = std::move(atCut);
}

bool RecordingVfs::writeImage(const std::string& folder, std::mt19937& random)
{
    State& st = state();
    st.counts.dropped = 0;
    st.counts.torn = 0;
    std::filesystem::create_directories(folder);
    for (const auto& [path, file] : st.files) {
        const std::string name = std::filesystem::path(path).filename().string();
        // The -shm file is left out of the image; its shared memory goes through xShmMap, which
        // records nothing.
        if (!file.exists || name.ends_with("-shm"))
            continue;
        std::string content = file.synced;
        for (const Change& c : file.since) {
            // Each pending change draws its own fate: 0 is dropped, 1 is applied whole, and 2 is
            // torn. A truncation drawn as torn is applied whole.
            const int fate = std::uniform_int_distribution<int>(0, 2)(random);
            if (fate == 0) {
                ++st.counts.dropped;
            } else if (fate == 1 || c.truncation) {
                apply(content, c);
            } else {
                // Torn: each sector the write touches arrives or does not.
                ++st.counts.torn;
                // A 1000-byte write at offset 700 is split at sector boundaries into 700–1023,
                // 1024–1535 and 1536–1699, and each piece lands or not.
                for (sqlite3_int64 at = c.offset; at < c.offset + static_cast<sqlite3_int64>(c.bytes.size());) {
                    const sqlite3_int64 next = (at / kSector + 1) * kSector;
                    const sqlite3_int64 end =
                        std::min<sqlite3_int64>(next, c.offset + static_cast<sqlite3_int64>(c.bytes.size()));
                    if (std::uniform_int_distribution<int>(0, 1)(random) == 1)
                        apply(content,
                              {false, at,
                               c.bytes.substr(static_cast<size_t>(at - c.offset), static_cast<size_t>(end - at))});
                    at = end;
                }
            }
        }
        // Only the file name is kept, so every recorded file lands flat in the image folder.
        std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out)
            return false;
    }
    return true;
}

RecordingVfs::Counts RecordingVfs::counts() const
{
    // writes counts the changes still pending since each file's last sync; dropped and torn come
    // from the latest writeImage.
    Counts c = state().counts;
    c.writes = 0;
    for (const auto& [path, file] : state().files)
        c.writes += static_cast<long>(file.since.size());
    return c;
}

} // namespace tavrin::test
