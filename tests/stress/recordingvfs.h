#pragma once

#include <functional>
#include <random>
#include <string>

namespace tavrin::test {

// What a power cut leaves of the files SQLite writes. A VFS laid over the default one keeps, for
// every file under one folder, its content as of its last sync and each write and truncation made
// since. Everything still goes on to the real files, so the program runs as it always does; at any
// moment writeImage() can write out what a power cut at that moment could leave behind: each file
// as last synced, with every later write dropped, made whole or torn at sector boundaries, at
// random. A drive may reorder writes between two syncs, so the writes are chosen one by one.
//
// Only file contents are modelled: creating, renaming and deleting files are taken as done at once.
class RecordingVfs {
public:
    struct Counts {
        long writes = 0;  // writes and truncations made since the files' last syncs
        long dropped = 0; // by the last image: left out entirely
        long torn = 0;    // by the last image: some sectors kept, others not
    };

    // The one VFS of the process, registered as the default on first use.
    static RecordingVfs& instance();

    // Records the files under folder (an absolute path) from their next opening on.
    void record(const std::string& folder);
    // Stops recording and forgets what was recorded.
    void stop();
    // Calls atCut once, just before the given number of further writes, truncations and syncs of the
    // recorded files has been reached (1: before the next one).
    void cutBefore(long operations, std::function<void()> atCut);
    // Writes what a power cut now could leave of each recorded file into folder (the shared-memory
    // index aside, which SQLite rebuilds). False when a file cannot be written there.
    bool writeImage(const std::string& folder, std::mt19937& random);
    Counts counts() const;

private:
    RecordingVfs();
};

} // namespace tavrin::test
