// The state of one transfer run as the blocks see it, and the common pattern
// of a block.
//
// The engine makes one context per attempt and hands it to every block. A
// block's hooks reach through it:
//  - the data module (dm()), its open configuration file (file()) and the
//    open command script (script());
//  - what the caller asked (loading(), reading(), saving(), writing(),
//    scripting()) and the connection (connected());
//  - the link, through counted wrappers that test the status word after
//    every call (readValue(), writeRow(), ...): a status of exactly 4 means
//    the ECU lacks the item (the wrapper answers false), any other non-zero
//    status, or a call that answers false, raises the block failure (for
//    writes only while connected, or when the run began connected);
//  - the progress (step()) and the failure of the run (fail());
//  - the K map's size for this run and the column re-layout of its rows.
//
// A failure is raised as a TTransferFailure carrying the message text; the
// engine catches it at the end of the attempt.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "TransferBlock.h"

class QIODevice;
class TConfigFile;
class TStreamDati;
namespace ecu {
class EcuLink;
}

// A failure inside a transfer: the text the user sees.
struct TTransferFailure {
    QString text;
};

class TTransferContext {
public:
    // `transferBeganConnected`: an earlier attempt of the same transfer found
    // the ECU connected, or the transfer began while the link was lost behind
    // the user's back, so this one counts as begun connected too.
    TTransferContext(TStreamDati &dm, ecu::EcuLink *link, uint32_t ops, uint32_t groupMask, bool notify,
                     bool transferBeganConnected = false);

    // ---- what the run has
    TStreamDati &dm() const { return m_dm; }
    TConfigFile &file() const;
    ecu::EcuLink *link() const { return m_link; }
    QIODevice *script() const { return m_script; }
    void setScript(QIODevice *script) { m_script = script; }
    uint32_t ops() const { return m_ops; }
    uint32_t groupMask() const { return m_groupMask; }
    bool notify() const { return m_notify; }

    // ---- what the caller asked
    bool loading() const { return (m_ops & (TransferLoad | TransferLoadContainer)) != 0; }
    bool loadingFromFile() const { return (m_ops & TransferLoad) != 0; }
    bool reading() const { return (m_ops & TransferRead) != 0; }
    bool saving() const { return (m_ops & TransferSave) != 0; }
    bool writing() const { return (m_ops & TransferWrite) != 0; }
    bool scripting() const { return (m_ops & (TransferScriptRecords | TransferScriptExport)) != 0; }
    bool scriptRecordsGiven() const { return (m_ops & TransferScriptRecords) != 0; }
    // Whether block `b` runs operation `op` in this run (asked and taken).
    bool runs(const TTransferBlock &b, TBlockOp op) const;
    bool isSelected(const TTransferBlock &b) const;
    bool connected() const;
    // The run began with the ECU connected (or retries a transfer that did):
    // a write that fails then fails the run even with the link down.
    bool startedConnected() const { return m_startedConnected; }

    // ---- failure
    // MessErrInitLoadSave + " " + MessRetray.
    QString blockErrorText() const;
    [[noreturn]] void fail() const { fail(blockErrorText()); }
    [[noreturn]] void fail(const QString &text) const;

    // ---- the link: every call counted, its status tested. Reads answer true
    // when the ECU has the item, false when it lacks it (status exactly 4);
    // any other status raises. Writes answer the same, but an error raises
    // only while connected (or when the run began connected): offline they
    // answer false and nothing is raised.
    bool readValue(uint32_t descriptor, int32_t *values, int capacity);
    bool readIndexed(uint32_t descriptor, int32_t *values, int capacity, int index);
    bool readMatrix(uint32_t descriptor, int32_t *value, int row, int col);
    bool writeValue(uint32_t descriptor, int32_t value);
    bool writeArray(uint32_t descriptor, const int32_t *values, int count);
    bool writeIndexed(uint32_t descriptor, int index, int32_t value);
    bool writeMatrix(uint32_t descriptor, int row, int col, int32_t value);
    bool writeRow(uint32_t descriptor, const int32_t *values, int count, int row);
    // A command; false when the link refused it (no status test).
    [[nodiscard]] bool sendCommand(int command, uint8_t *data, int32_t *replyLength, int dataLength, int capacity);
    // Raw calls, counted but not tested (a block that tests in its own way).
    bool rawReadValue(uint32_t descriptor, int32_t *values, int capacity);
    bool rawReadIndexed(uint32_t descriptor, int32_t *values, int capacity, int index);
    bool rawWriteArray(uint32_t descriptor, const int32_t *values, int count);
    int32_t status();
    // The status word after the last tested call (0 before any).
    int32_t lastStatus() const { return m_lastStatus; }
    // Whether the last doRead / doWrite found the item (status not 4).
    bool lastPresent() const { return m_lastPresent; }
    int linkCalls() const { return m_linkCalls; }
    // The test of a write: true stored, false lacking (status 4) or offline;
    // raises when it failed while the run is connected.
    bool writeStatusTest(bool ok, uint32_t descriptor);
    // The status test after a read: false when the ECU lacks the item; any
    // other error (or a failed call) fails the transfer.
    bool readStatusTest(bool ok, uint32_t descriptor);

    // ---- descriptors of a block (the code of its id from ParamCodeTable)
    uint32_t code(int id) const;
    // Scalar: the code with the width and sign bits. Whole: with 0x100 and
    // the count (`count` < 0: the block's count). Row: one row of `count`
    // (< 0: cols). Element: the scalar form (the index travels apart).
    uint32_t scalarDescriptor(const TTransferBlock &b) const;
    uint32_t arrayDescriptor(const TTransferBlock &b, int count = -1) const;
    uint32_t rowDescriptor(const TTransferBlock &b, int count = -1) const;
    // The descriptor of the block's progress step (per row for ByRow).
    uint32_t progressDescriptor(const TTransferBlock &b) const;

    // ---- the image place of a block
    std::span<int32_t> image(const TTransferBlock &b) const;

    // ---- keys
    static QString keyName(const TTransferBlock &b, int element, int row = 0, int col = 0);
    // Reads key `key` of the block's section into `value`; false (value kept) when missing.
    bool readKey(const TTransferBlock &b, const QString &key, int32_t &value) const;
    void writeKey(const TTransferBlock &b, const QString &key, int32_t value) const;

    // ---- progress
    // Adds the size of `descriptor` (or of the serial code's items) to the
    // running total, within the size of the current block.
    void step(uint32_t descriptor);
    // Adds `bytes` within the current block's size.
    void stepBytes(int bytes);
    // Bytes a block adds in every run.
    int blockBytes(const TTransferBlock &b) const { return blockBytes(m_dm, b); }
    static int blockBytes(const TStreamDati &dm, const TTransferBlock &b);
    int runningTotal() const;
    int grandTotal() const;

    // ---- the K map for this run
    int kRows() const { return m_kRows; }
    int kCols() const { return m_kCols; }
    // Counts accepted only in 1..12 (rows + 2 within the image's 14 rows).
    static bool isValidKMapSize(int rows, int cols);
    void setKMapSize(int rows, int cols) { m_kRows = rows, m_kCols = cols; }
    // The counts enter the image only when the run succeeds.
    void stageKMapSize(int rows, int cols);
    int kMapColumnChange() const { return m_kMapColumnChange; }
    void setKMapColumnChange(int change) { m_kMapColumnChange = change; }
    // The change from the image's column count `c` to the ECU's `e`.
    static int columnChangeFor(int c, int e);
    // Row `a` re-laid out for an ECU of `n` columns by `change`, clamped to
    // lo..hi; `breakpoints`: the rpm axis (column 0 takes half of column 1).
    static std::array<int32_t, 12> relayoutRow(std::span<const int32_t> a, int change, int n, bool breakpoints,
                                               int32_t lo, int32_t hi);
    // Values that enter the image only when the run succeeds.
    void stage(int imageId, int offset, std::span<const int32_t> values);
    // Puts what was staged into the image (the engine, on success).
    void commitStaged();

    // ---- the current block (set by the engine)
    void beginBlock(const TTransferBlock &b);
    void endBlock(const TTransferBlock &b);
    int row() const { return m_row; }

    // ---- the common pattern of a block. A hook may call these to do the
    // usual work of one operation.
    void runBlock(const TTransferBlock &b);
    void doLoad(const TTransferBlock &b);
    void doRead(const TTransferBlock &b);
    void doSave(const TTransferBlock &b);
    void doWrite(const TTransferBlock &b);
    void doScript(const TTransferBlock &b);
    // The number of elements the block moves in this run (K-map dependent).
    int movedCount(const TTransferBlock &b) const;
    int movedRows(const TTransferBlock &b) const;
    int movedCols(const TTransferBlock &b) const;
    // The row of the image the block writes after the column re-layout.
    std::array<int32_t, 12> writtenRow(const TTransferBlock &b, int row) const;

private:
    void setAvailability(const TTransferBlock &b, TBlockOp op, bool present);
    int availabilityId(const TTransferBlock &b) const;
    void runRows(const TTransferBlock &b);
    void rowOps(const TTransferBlock &b, int row);

    struct TStaged {
        int imageId;
        int offset;
        std::vector<int32_t> values;
    };

    TStreamDati &m_dm;
    ecu::EcuLink *m_link;
    uint32_t m_ops;
    uint32_t m_groupMask;
    bool m_notify;
    bool m_startedConnected = false;
    QIODevice *m_script = nullptr;
    int m_linkCalls = 0;
    int32_t m_lastStatus = 0;
    bool m_lastPresent = true;

    int m_kRows = 12;
    int m_kCols = 12;
    int m_kMapColumnChange = 0;
    bool m_kSizeStaged = false;
    int m_stagedRows = 12;
    int m_stagedCols = 12;
    std::vector<TStaged> m_staged;

    int m_blockBytes = 0;
    int m_blockStepped = 0;
    int m_row = 0;
};
