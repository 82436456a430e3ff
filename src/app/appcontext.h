#pragma once

#include "session.h"
#include "store/operationlog.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <memory>

namespace tavrin {

// What one run of the program works on: its folder, settings, shop database, operation log and
// the program-wide session state. Owned by the start routine; windows get a reference.
struct AppContext {
    explicit AppContext(const QString& home)
        : folder(home), settings(folder.settings()), log(std::make_unique<OperationLog>(folder.operationLog()))
    {
    }

    // The owner password a new shop starts with, shown as the login hint.
    QString initialOwnerPassword() const { return settings.read(keys::initialOwnerPassword); }

    ShopFolder folder;
    Settings settings;
    std::unique_ptr<ShopDatabase> db;
    std::unique_ptr<OperationLog> log;
    Session session;
};

} // namespace tavrin
