// Helpers of the tests of the sensor, diagnosis and correction blocks: an
// engine over one table, the image places of its blocks filled with values
// that fit them, and configuration files written and read key by key.
#pragma once

#include <QFileInfo>
#include <map>
#include <utility>
#include <vector>

#include "ConfigFile.h"
#include "TransferTestFixture.h"

namespace block_tests {

// The image place of a block as the engine sees it.
inline std::span<int32_t> place(TStreamDati &dm, const TTransferBlock &b)
{
    std::span<int32_t> slot = dm.ImageSlot(b.imageIdOrId(), b.imageForm);
    if (b.imageOffset >= int(slot.size()))
        return {};
    slot = slot.subspan(size_t(b.imageOffset));
    return slot.first(std::min(slot.size(), size_t(b.count())));
}

inline bool runsUnder(const TTransferBlock &b, bool alternate)
{
    return b.layout == TBlockLayout::Any || (b.layout == TBlockLayout::Alternate) == alternate;
}

// A value of element i of block b that fits its width and sign (small, so
// that every form an id takes can hold it), negative on odd elements of a
// signed block.
inline int32_t sample(const TTransferBlock &b, int i, int seed)
{
    const int32_t v = 1 + (i * 7 + b.number * 3 + seed) % 100;
    return (b.sign && (i % 2)) ? -v : v;
}

inline void fill(TStreamDati &dm, const TTransferBlock &b, int seed)
{
    const std::span<int32_t> p = place(dm, b);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = sample(b, int(i), seed);
}

inline std::vector<int32_t> values(TStreamDati &dm, const TTransferBlock &b)
{
    const std::span<int32_t> p = place(dm, b);
    return {p.begin(), p.end()};
}

using Keys = std::map<std::pair<QString, QString>, QByteArray>;  // (section, key) -> text

// A configuration file with these keys, scrambled with the edition's key.
inline bool writeConfig(TStreamDati &dm, const QString &path, const Keys &keys)
{
    TConfigFile &file = dm.ConfigFile();
    file.SetConfigurationFileName(path);
    if (!file.OpenConfigurationIni(false))
        return false;
    for (const auto &[where, text] : keys)
        file.WriteIniString(text, where.second, where.first);
    return file.CloseConfigurationIni(false);
}

// The text of one key of a configuration file; nullopt when missing.
inline std::optional<QByteArray> readConfig(TStreamDati &dm, const QString &path, const char *section,
                                            const QString &key)
{
    TConfigFile &file = dm.ConfigFile();
    file.SetConfigurationFileName(path);
    if (!file.OpenConfigurationIni(true))
        return std::nullopt;
    QByteArray text;
    const bool found = file.ReadIniString(text, key, QString::fromLatin1(section), 0);
    file.DiscardConfigurationIni();
    return found ? std::optional<QByteArray>(text) : std::nullopt;
}

// The transfer fixture with an engine over one table, today fixed.
class TableFixture : public TransferFixture {
protected:
    // A failure is answered No (no retry), so a failing run ends.
    bool run(uint32_t ops, const QString &file = QString(), uint32_t groups = GroupAll)
    {
        dialogs.queueAnswer(qev::BtnNo);
        return engine->TransferConfiguration(ops, file, 0, groups, false);
    }
    const TTransferBlock &block(int number) const
    {
        for (const TTransferBlock &b : engine->Table())
            if (b.number == number)
                return b;
        ADD_FAILURE() << "no block " << number;
        return engine->Table().front();
    }
};

}  // namespace block_tests
