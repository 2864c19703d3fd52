// Where an import's keys wait, checked, until the store is replaced by them: an SQLite file beside the store.
#pragma once

#include <cstddef>
#include <string>

#include "platform/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

// A file of a million keys would take hundreds of megabytes as a map in memory; staged in a
// table of the store's own layout it takes SQLite's page cache, and a repeated key is found by
// the table's primary key. The file (<data dir>/.import-PID.db) is removed when this object
// goes (one a killed import left is removed by the next import); nothing in it is durable, as
// nothing depends on it before the store's one transaction.
class ImportStaging {
public:
    explicit ImportStaging(const std::string& dataDir);
    ~ImportStaging();
    ImportStaging(const ImportStaging&) = delete;
    ImportStaging& operator=(const ImportStaging&) = delete;

    bool Open(std::string& error);

    enum class Added { Yes, Again, Failed };
    // Again: the key was staged before, from `firstLine`. Failed: `error` says why.
    Added Add(const std::string& key, const pt::StoredValue& value, size_t line, size_t& firstLine, std::string& error);
    // Ends the staging transaction and closes the file, which is then ready to be copied from.
    bool Finish(std::string& error);

    const std::string& Path() const { return path_; }

private:
    void Close();
    void RemoveAbandoned() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* lineOf_ = nullptr;
};
