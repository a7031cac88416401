// Whether the data module's image is what the ECU holds, element by element:
// every parameter of the image that the connect's whole read fills (the
// image id of every block of the transfer tables that reads from the ECU in
// the layout in use, and what the connect and the transfer engine read
// beside the blocks: the identification block, the control word, the date
// stamp),
// in the form the layout gives it, each element against the simulated ECU's
// memory under the serial code the id travels under. An element the ECU
// does not have is not compared (a parameter this ECU model lacks); an
// element that differs is named, and the comparison goes on with the next
// element, so one differing cell never hides the rest of its map.
//
// Left out are the values the ECU changes by itself (the caller names them),
// what no block reads, and the K map's rows past its row count (the map is
// rows 0..count, 12 cells each, as the connect reads it); 189 is compared in
// its 12-element form, the one the standard layout moves (its 2-element form
// shares 185's slot).
//
//   const QStringList diffs = qevtest::imageDiffersFromEcu(dm, ecu);
//   QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join("; ")));
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "ParameterImage.h"
#include "Personalisation.h"
#include "SimulatedEcu.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace qevtest {

// The serial code under which the ECU holds image id `id`.
inline int ecuCodeOf(const TStreamDati &dm, int id)
{
    const TParamCodeTables &codes = dm.Personalisation().paramCodes();
    if (id > 255)
        return 255 + (codes.ExtParamCodeTable[size_t(id - 255)] & 0xFF);
    return codes.ParamCodeTable[size_t(id)] & 0xFF;
}

// The ids the comparison covers: every id the image keeps a slot for that
// the connect's whole read fills (a block that reads, in the layout in use,
// by the image id its values land in; beside the blocks, the identification
// block 0 and the control word 1 that the connect reads, the date stamp 30
// that the engine reads).
inline QList<int> imageIds(TStreamDati &dm)
{
    QSet<int> read{0, 1, 30};
    const TTransferEngine engine(dm);
    for (const TTransferBlock &b : engine.Table()) {
        const bool layout =
            b.layout == TBlockLayout::Any || (b.layout == TBlockLayout::Alternate) == dm.IsAlternateLayout();
        if (layout && b.serialCode < 0 && (b.ops & OpR))
            read << (b.imageId >= 0 ? b.imageId : b.id);
    }
    QList<int> ids;
    for (int id = 0; id <= 255; ++id)
        if (TParameterImage::HasParam(id) && read.contains(id))
            ids << id;
    for (int id : {int(TParameterImage::ExtRifTempCambio), int(TParameterImage::ExtRifColdCranking)})
        if (TParameterImage::HasParam(id) && read.contains(id))
            ids << id;
    return ids;
}

// Every element of the image that differs from the ECU, as
// "id[index]: image X, ECU Y"; empty when the image is the ECU's.
inline QStringList imageDiffersFromEcu(TStreamDati &dm, const SimulatedEcu &ecu, const QSet<int> &leftOut = {})
{
    QStringList diffs;
    const bool standard = !dm.IsAlternateLayout();
    const int kMapCells = (dm.TakeSnapshot().kMapRowCount + 1) * 12;
    for (int id : imageIds(dm)) {
        if (leftOut.contains(id))
            continue;
        const int code = ecuCodeOf(dm, id);
        const int form = standard && id == 189 ? 1 : -1;
        const int count = id == 84 ? kMapCells : dm.ElementCount(id, form);
        for (int i = 0; i < count; ++i) {
            if (!ecu.has(code, i))
                continue;
            const int32_t mine = dm.RawValue(id, i, form);
            const int32_t theirs = ecu.peek(code, i);
            if (mine != theirs)
                diffs << QStringLiteral("%1[%2]: image %3, ECU %4").arg(id).arg(i).arg(mine).arg(theirs);
        }
    }
    return diffs;
}

}  // namespace qevtest
