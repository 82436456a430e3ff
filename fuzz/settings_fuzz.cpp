// The settings file reader: any bytes as sinfo.ini are read without crashing, and a key written
// into such a file reads back as written while the other keys keep their values.

#include "fuzzsupport.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavrin;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(u"sinfo.ini"_s);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const Settings settings(path);
    const QString sort = settings.read(keys::sortColumn);
    (void)settings.isTrue(keys::showWarehouse);
    (void)settings.isFreshInstallation();
    settings.write(keys::skin, u"测试皮肤.she"_s);
    fuzz::require(settings.read(keys::skin) == u"测试皮肤.she"_s, "a written key does not read back",
                  settings.read(keys::skin));
    // Keys match case-insensitively and the first match wins: pai and skine never meet.
    fuzz::require(settings.read(keys::sortColumn) == sort, "writing one key changed another", sort);
    return 0;
}
