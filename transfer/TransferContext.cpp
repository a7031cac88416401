/*
 * Carries out one block of the transfer tables against the parameter image, the configuration
 * file, the link and the command script. runBlock sends the block down one of three paths (bound
 * components, a run hook, or the common load, read, save, write and script steps), and these steps
 * meet only in the image, which each one looks up afresh. beginBlock has to come first, because it
 * sets the byte budget that the progress steps draw on, and endBlock spends what is left of it.
 * Failures leave as TTransferFailure exceptions, while an absent parameter is an ordinary false
 * result. A changed K-map size and re-laid-out rows are staged and reach the data module only in
 * commitStaged.
 */
#include "TransferContext.h"

#include <QIODevice>
#include <algorithm>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "EcuLink.h"
#include "Logging.h"
#include "iodata.h"

namespace {

int descriptorBytes(uint32_t descriptor)
{
    // Without the array flag the count field is not consulted and the descriptor stands for one
    // element.
    const int count = (descriptor & ecu::kDescArray) ? ecu::descCount(descriptor) : 1;
    return count * ecu::descWidth(descriptor);
}

// Value range of an element of the block's width and sign.
void elementRange(const TTransferBlock &b, int32_t &lo, int32_t &hi)
{
    // The bounds are those of the stored element, not of the int32_t that carries it; relayoutRow
    // clamps to them because its extrapolation can overshoot.
    if (b.bits == 16) {
        lo = b.sign ? -32768 : 0;
        hi = b.sign ? 32767 : 65535;
    } else {
        lo = b.sign ? -128 : 0;
        hi = b.sign ? 127 : 255;
    }
}

}  // namespace

TTransferContext::TTransferContext(TStreamDati &dm, ecu::EcuLink *link, uint32_t ops, uint32_t groupMask, bool notify,
                                   bool transferBeganConnected)
    : m_dm(dm), m_link(link), m_ops(ops), m_groupMask(groupMask), m_notify(notify)
{
    // Remembered for the whole run, so that a link lost halfway can be told from a run that was
    // offline from the start; writeStatusTest and runBlock treat only the first as a failure.
    m_startedConnected = transferBeganConnected || connected();
    // The context works on its own copy of the K-map size, so stageKMapSize can switch the
    // following blocks to a new size while the data module still holds the old one.
    m_kRows = dm.GetKMapRowCount();
    m_kCols = dm.GetKMapColCount();
}

TConfigFile &TTransferContext::file() const
{
    return m_dm.ConfigFile();
}

// An operation runs only when the block takes it and the caller asked for it. The two "only" flags
// narrow this further: loading through the container skips a loadOnFileOnly block, and an export
// alone skips a scriptOnRecordsOnly one.
bool TTransferContext::runs(const TTransferBlock &b, TBlockOp op) const
{
    if (!(b.ops & op))
        return false;
    switch (op) {
    case OpL:
        return loading() && (!b.loadOnFileOnly || loadingFromFile());
    case OpR:
        return reading();
    case OpS:
        return saving();
    case OpW:
        return writing();
    case OpX:
        return scripting() && (!b.scriptOnRecordsOnly || scriptRecordsGiven());
    default:
        return false;
    }
}

bool TTransferContext::isSelected(const TTransferBlock &b) const
{
    // One shared bit is enough: a block in groups 0x60 runs under mask 0x20. A block with groups 0
    // passes under every mask.
    if (b.groups != 0 && (b.groups & m_groupMask) == 0)
        return false;
    if (b.layout == TBlockLayout::Standard && m_dm.IsAlternateLayout())
        return false;
    if (b.layout == TBlockLayout::Alternate && !m_dm.IsAlternateLayout())
        return false;
    // An empty condition has to be tested first, since calling an empty std::function throws.
    return !b.condition || b.condition(*this);
}

bool TTransferContext::connected() const
{
    return m_link && m_link->IsConnected();
}

QString TTransferContext::blockErrorText() const
{
    return m_dm.MessErrInitLoadSave + QLatin1Char(' ') + m_dm.MessRetray;
}

// Leaves by exception, so whatever follows in the block is skipped, including its progress step
// and its atEnd hook.
void TTransferContext::fail(const QString &text) const
{
    throw TTransferFailure{text};
}

// ---- the link

int32_t TTransferContext::status()
{
    // A missing link is reported as a timeout, so the status tests need no separate null check.
    m_lastStatus = m_link ? m_link->GetStatus() : ecu::kStatusTimeout;
    return m_lastStatus;
}

// Sorts a finished read into three outcomes: true when values arrived, false when the ECU reports
// the parameter absent, and an exception for everything else. A caller that gets false must leave
// the image as it was.
bool TTransferContext::readStatusTest(bool ok, uint32_t descriptor)
{
    const int32_t st = status();
    // Absence is tested before the call's own result, because a missing parameter is a normal
    // answer and must not end the run even if the call returned false.
    if (ecu::isAbsent(st))
        return false;
    if (st != ecu::kStatusOk || !ok) {
        qCWarning(lcTransfer) << "read of descriptor" << Qt::hex << descriptor << "failed, status" << st;
        fail();
    }
    return true;
}

bool TTransferContext::readValue(uint32_t descriptor, int32_t *values, int capacity)
{
    // Counted before the link is tested, so the count also includes calls made with no link.
    ++m_linkCalls;
    return readStatusTest(m_link && m_link->ReadValue(descriptor, values, capacity), descriptor);
}

bool TTransferContext::readIndexed(uint32_t descriptor, int32_t *values, int capacity, int index)
{
    ++m_linkCalls;
    return readStatusTest(m_link && m_link->ReadIndexedValue(descriptor, values, capacity, index), descriptor);
}

bool TTransferContext::readMatrix(uint32_t descriptor, int32_t *value, int row, int col)
{
    ++m_linkCalls;
    return readStatusTest(m_link && m_link->ReadMatrixValue(descriptor, value, row, col), descriptor);
}

// Differs from the read test in its last case: a failed write ends the run only if there is or was
// a connection. False therefore means either an absent parameter or a run that is offline
// throughout, and setAvailability has to tell the two apart.
bool TTransferContext::writeStatusTest(bool ok, uint32_t descriptor)
{
    const int32_t st = status();
    if (ecu::isAbsent(st))
        return false;
    if (st == ecu::kStatusOk && ok)
        return true;
    // A run that began connected and lost the link fails; offline writes stay silent.
    if (connected() || startedConnected()) {
        qCWarning(lcTransfer) << "write of descriptor" << Qt::hex << descriptor << "failed, status" << st;
        fail();
    }
    return false;
}

bool TTransferContext::writeValue(uint32_t descriptor, int32_t value)
{
    ++m_linkCalls;
    const bool ok = m_link && m_link->WriteValue(descriptor, value);
    return writeStatusTest(ok, descriptor);
}

bool TTransferContext::writeArray(uint32_t descriptor, const int32_t *values, int count)
{
    ++m_linkCalls;
    const bool ok = m_link && m_link->WriteArray(descriptor, values, count);
    return writeStatusTest(ok, descriptor);
}

bool TTransferContext::writeIndexed(uint32_t descriptor, int index, int32_t value)
{
    ++m_linkCalls;
    const bool ok = m_link && m_link->WriteIndexedValue(descriptor, index, value);
    return writeStatusTest(ok, descriptor);
}

bool TTransferContext::writeMatrix(uint32_t descriptor, int row, int col, int32_t value)
{
    ++m_linkCalls;
    const bool ok = m_link && m_link->WriteMatrixValue(descriptor, row, col, value);
    return writeStatusTest(ok, descriptor);
}

bool TTransferContext::writeRow(uint32_t descriptor, const int32_t *values, int count, int row)
{
    ++m_linkCalls;
    const bool ok = m_link && m_link->WriteRow(descriptor, values, count, row);
    return writeStatusTest(ok, descriptor);
}

// Gives back the link's own result with no status test, so the caller has to judge a failure
// itself, for example through status().
bool TTransferContext::sendCommand(int command, uint8_t *data, int32_t *replyLength, int dataLength, int capacity)
{
    ++m_linkCalls;
    return m_link && m_link->SendCommand(command, data, replyLength, dataLength, capacity);
}

// The raw calls are counted like the others but skip the status test: they neither throw nor
// separate an absent parameter from a failed call.
bool TTransferContext::rawReadValue(uint32_t descriptor, int32_t *values, int capacity)
{
    ++m_linkCalls;
    return m_link && m_link->ReadValue(descriptor, values, capacity);
}

bool TTransferContext::rawReadIndexed(uint32_t descriptor, int32_t *values, int capacity, int index)
{
    ++m_linkCalls;
    return m_link && m_link->ReadIndexedValue(descriptor, values, capacity, index);
}

bool TTransferContext::rawWriteArray(uint32_t descriptor, const int32_t *values, int count)
{
    ++m_linkCalls;
    return m_link && m_link->WriteArray(descriptor, values, count);
}

// ---- descriptors

uint32_t TTransferContext::code(int id) const
{
    // Only the code and the extended bit are kept; width, sign and count are put back from the
    // block's own shape by the functions below.
    return m_dm.ParamDescriptor(id, TDescShape::Scalar, 0) & (ecu::kDescCodeMask | ecu::kDescExtended);
}

uint32_t TTransferContext::scalarDescriptor(const TTransferBlock &b) const
{
    uint32_t d = code(b.id);
    if (b.bits == 16)
        d |= ecu::kDescWord;
    if (b.sign)
        d |= ecu::kDescSigned;
    return d;
}

uint32_t TTransferContext::arrayDescriptor(const TTransferBlock &b, int count) const
{
    // A negative count stands for the whole block. The count field takes eight bits, so a larger
    // count would lose its upper bits here.
    const int n = count < 0 ? b.count() : count;
    return scalarDescriptor(b) | ecu::kDescArray | (uint32_t(n & 0xFF) << ecu::kDescCountShift);
}

uint32_t TTransferContext::rowDescriptor(const TTransferBlock &b, int count) const
{
    return arrayDescriptor(b, count < 0 ? b.cols : count);
}

// Built from the block's full shape and not from the part that moves, so the progress does not
// depend on the current K-map size.
uint32_t TTransferContext::progressDescriptor(const TTransferBlock &b) const
{
    if (b.move == TMoveForm::ByRow)
        return rowDescriptor(b);
    if (b.count() == 1)
        return scalarDescriptor(b);
    return arrayDescriptor(b);
}

// Returns the image from the block's first element onward. The span may be shorter than the block,
// or empty, so users of it compare each index with its size: a missing cell reads as 0 and a store
// to it is dropped.
std::span<int32_t> TTransferContext::image(const TTransferBlock &b) const
{
    std::span<int32_t> slot = m_dm.ImageSlot(b.imageIdOrId(), b.imageForm);
    // subspan requires an offset within the slot, so a larger one has to be caught here.
    if (b.imageOffset >= int(slot.size()))
        return {};
    return slot.subspan(size_t(b.imageOffset));
}

// ---- keys

QString TTransferContext::keyName(const TTransferBlock &b, int element, int row, int col)
{
    // Which arguments count depends on the form: element for PerElement and Indexed, row and col
    // for Cells. Key "MappaK" with row 0 and col 3 gives "MappaK0_3". An element past the key list
    // gives an empty name, which readKey and writeKey skip.
    switch (b.keyForm) {
    case TKeyForm::Scalar:
        return QString::fromLatin1(b.key);
    case TKeyForm::PerElement:
        return element >= 0 && element < int(b.keys.size()) ? QString::fromLatin1(b.keys[size_t(element)]) : QString();
    case TKeyForm::Indexed:
        return QString::fromLatin1(b.key) + QString::number(element);
    case TKeyForm::Cells:
        return QString::fromLatin1(b.key) + QString::number(row) + QLatin1Char('_') + QString::number(col);
    case TKeyForm::None:
        break;
    }
    return {};
}

bool TTransferContext::readKey(const TTransferBlock &b, const QString &key, int32_t &value) const
{
    if (key.isEmpty() || !b.section)
        return false;
    // The value is replaced only after a successful read, so a missing key leaves the coded
    // default that doLoad has just put there.
    int v = value;
    if (!file().ReadIniInteger(v, key, QString::fromLatin1(b.section)))
        return false;
    value = v;
    return true;
}

void TTransferContext::writeKey(const TTransferBlock &b, const QString &key, int32_t value) const
{
    if (key.isEmpty() || !b.section)
        return;
    file().WriteIniInteger(value, key, QString::fromLatin1(b.section));
}

// ---- progress

int TTransferContext::blockBytes(const TStreamDati &dm, const TTransferBlock &b)
{
    // An explicit size wins, and 0 counts as explicit: such a block adds nothing to the progress.
    // Otherwise a block of 1 x 12 words counts 24 bytes.
    if (b.progressBytes >= 0)
        return b.progressBytes;
    if (b.serialCode >= 0)
        return dm.GetBoundComponentsSize(uint32_t(b.serialCode));
    return b.count() * b.width();
}

void TTransferContext::step(uint32_t descriptor)
{
    stepBytes(descriptorBytes(descriptor));
}

void TTransferContext::stepBytes(int bytes)
{
    // Limits a step to what is left of the block's budget, so repeated or oversized steps cannot
    // push the total too far. With 24 bytes in the block and 20 already stepped, a step of 12 adds
    // only 4.
    bytes = std::clamp(bytes, 0, m_blockBytes - m_blockStepped);
    if (bytes == 0)
        return;
    m_blockStepped += bytes;
    // The total advances even when notification is off; only the message to the forms is left out.
    m_dm.SetRunningTotal(m_dm.RunningTotal() + bytes);
    if (!m_notify)
        return;
    const int total = m_dm.GrandTotal();
    // The product is taken in 64 bits because the total times 100 can exceed an int. A grand total
    // of 0 gives 0 percent instead of a division by zero.
    const int percent = total > 0 ? int(int64_t(m_dm.RunningTotal()) * 100 / total) : 0;
    m_dm.SendProgressToForms(percent);
}

int TTransferContext::runningTotal() const
{
    return m_dm.RunningTotal();
}
int TTransferContext::grandTotal() const
{
    return m_dm.GrandTotal();
}

// Must run before anything steps the progress of this block, since stepBytes measures against
// these counters.
void TTransferContext::beginBlock(const TTransferBlock &b)
{
    m_blockBytes = blockBytes(b);
    m_blockStepped = 0;
    m_row = 0;
}

void TTransferContext::endBlock(const TTransferBlock &)
{
    // Covers what the block did not step itself: rows outside the current K map, a run hook that
    // stepped too little, or a block that did not run at all.
    if (m_blockStepped < m_blockBytes)
        stepBytes(m_blockBytes - m_blockStepped);
}

// ---- the K map

bool TTransferContext::isValidKMapSize(int rows, int cols)
{
    // relayoutRow and writtenRow work on fixed rows of twelve elements, so a wider map would not
    // fit them.
    return rows >= 1 && rows <= 12 && cols >= 1 && cols <= 12;
}

void TTransferContext::stageKMapSize(int rows, int cols)
{
    // Blocks that run after this already move the new size, while the data module gets it only
    // from commitStaged.
    m_kRows = rows;
    m_kCols = cols;
    m_kSizeStaged = true;
    m_stagedRows = rows;
    m_stagedCols = cols;
}

// Turns a change from c to e columns into the code relayoutRow expects: 6 to 12 gives 1, 12 to 6
// gives 2, 10 to 12 gives 3 and 12 to 10 gives 4. Other pairs, such as 8 to 12, give 0 and leave
// the row alone.
int TTransferContext::columnChangeFor(int c, int e)
{
    if (c < e && c == 6)
        return 1;
    if (c < e && c == 10)
        return 3;
    if (c > e && e == 6)
        return 2;
    if (c > e && e == 10)
        return 4;
    return 0;
}

std::array<int32_t, 12> TTransferContext::relayoutRow(std::span<const int32_t> in, int change, int n, bool breakpoints,
                                                      int32_t lo, int32_t hi)
{
    // 64-bit cells keep the sums and the extrapolation below from overflowing before the final
    // clamp.
    std::array<int64_t, 12> a{};
    for (size_t i = 0; i < a.size() && i < in.size(); ++i)
        a[i] = in[i];
    // The shift rounds towards minus infinity, so the mean of 200 and 255 is 227.
    const auto mean = [](int64_t x, int64_t y) { return (x + y) >> 1; };
    switch (change) {
    case 1:  // six columns spread over n
        if (n > 6 && n <= 12) {
            // Works from the top down because source and target share the array; going upwards,
            // a[1] would be overwritten before it is copied to a[3].
            for (int k = n / 2; k >= 1; --k)
                a[size_t(2 * k - 1)] = a[size_t(k - 1)];
            // Fills the even columns with the mean of their neighbours. For n = 12, the row 10 20
            // 30 40 50 60 becomes 10 10 15 20 25 30 35 40 45 50 55 60; as breakpoints its first
            // value is 5.
            for (int k = n / 2; k >= 2; --k)
                a[size_t(2 * k - 2)] = mean(a[size_t(2 * k - 1)], a[size_t(2 * k - 3)]);
            a[0] = breakpoints ? a[1] >> 1 : a[1];
        }
        break;
    case 2:  // every second column into six
        if (n == 6) {
            // Takes columns 1, 3, 5, 7, 9 and 11, the ones where case 1 put the original values,
            // so it undoes that case. Going upwards is right here, since each source lies above
            // its target.
            for (int k = 0; k < n; ++k)
                a[size_t(k)] = a[size_t(2 * k + 1)];
            // The unused columns repeat the last valid one, so the row keeps its twelve elements.
            for (int k = n; k < 12; ++k)
                a[size_t(k)] = a[size_t(n - 1)];
        }
        break;
    case 3:  // ten columns extended to n
        if (n > 10 && n <= 12) {
            // The last original value has to move up before its old place takes the mean. For n =
            // 12, with 90 and 100 in columns 8 and 9, columns 8 to 11 become 90, 95, 100 and 105.
            a[size_t(n - 2)] = a[size_t(n - 3)];
            a[size_t(n - 3)] = mean(a[size_t(n - 4)], a[size_t(n - 2)]);
            a[size_t(n - 1)] = 2 * a[size_t(n - 2)] - a[size_t(n - 3)];
        }
        break;
    case 4:  // down to ten columns
        if (n == 10) {
            // Undoes case 3 for a twelve-column row: the value at column 10 is the former last one
            // and returns to column 9, so 90 95 100 105 ends as 90 100 100 100.
            a[size_t(n - 1)] = a[size_t(n)];
            a[size_t(n + 1)] = a[size_t(n)];
        }
        break;
    default:
        break;
    }
    std::array<int32_t, 12> out{};
    // Extrapolation can leave the element's range: 200 and 255 in case 3 give 283 for the last
    // column, which an unsigned byte stores as 255.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int32_t(std::clamp<int64_t>(a[i], lo, hi));
    return out;
}

void TTransferContext::stage(int imageId, int offset, std::span<const int32_t> values)
{
    // The values are copied, so the caller's buffer may go out of scope before the commit.
    m_staged.push_back({imageId, offset, std::vector<int32_t>(values.begin(), values.end())});
}

void TTransferContext::commitStaged()
{
    if (m_kSizeStaged)
        m_dm.SetKMapSize(m_stagedRows, m_stagedCols);
    for (const TStaged &s : m_staged) {
        std::span<int32_t> slot = m_dm.ImageSlot(s.imageId);
        // Elements that fall past the end of the slot are dropped.
        for (size_t i = 0; i < s.values.size(); ++i)
            if (size_t(s.offset) + i < slot.size())
                slot[size_t(s.offset) + i] = s.values[i];
    }
    // Emptying the list and the flag makes a second commit do nothing.
    m_staged.clear();
    m_kSizeStaged = false;
}

// ---- the common pattern

int TTransferContext::movedRows(const TTransferBlock &b) const
{
    // The map has one row more than the row count, because both row 0 and the last row belong to
    // it: 12 rows move 13, as long as the block holds that many.
    return b.kmap == TKMapDependence::Map ? std::min(m_kRows + 1, b.rows) : b.rows;
}

int TTransferContext::movedCols(const TTransferBlock &b) const
{
    switch (b.kmap) {
    case TKMapDependence::Columns:
    case TKMapDependence::Map:
        return std::min(m_kCols, b.cols);
    case TKMapDependence::Rows:
        // A per-row vector still lies along the block's columns, so the K map's row count limits
        // its width here.
        return std::min(m_kRows, b.cols);
    case TKMapDependence::None:
        break;
    }
    return b.cols;
}

int TTransferContext::movedCount(const TTransferBlock &b) const
{
    return movedRows(b) * movedCols(b);
}

// Returns the row as the ECU should get it, without touching the image, so W and X can each ask
// for it and receive the same values.
std::array<int32_t, 12> TTransferContext::writtenRow(const TTransferBlock &b, int row) const
{
    const std::span<int32_t> img = image(b);
    const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
    std::array<int32_t, 12> in{};
    for (int c = 0; c < 12 && c < b.cols; ++c) {
        const size_t i = size_t(row * stride + c);
        in[size_t(c)] = i < img.size() ? img[i] : 0;
    }
    if (!b.relayout || m_kMapColumnChange == 0)
        return in;
    int32_t lo = 0, hi = 0;
    elementRange(b, lo, hi);
    // m_kCols is the target width, so a new size has to be staged before the rows that depend on
    // it are written.
    return relayoutRow(in, m_kMapColumnChange, m_kCols, b.relayoutBreakpoints, lo, hi);
}

int TTransferContext::availabilityId(const TTransferBlock &b) const
{
    return b.avail.id >= 0 ? b.avail.id : b.imageIdOrId();
}

void TTransferContext::setAvailability(const TTransferBlock &b, TBlockOp op, bool present)
{
    if (!b.avail.kept || !(b.avail.ops & op))
        return;
    // An offline write also reports false, and that says nothing about whether the ECU has the
    // parameter, so the flag stays as it was.
    if (op == OpW && !connected())
        return;
    m_dm.SetParamAvailable(availabilityId(b), present);
}

void TTransferContext::runBlock(const TTransferBlock &b)
{
    if (b.serialCode >= 0) {
        QString error;
        if (!m_dm.TransferBoundComponents(uint32_t(b.serialCode), m_ops, &error))
            fail(error.isEmpty() ? blockErrorText() : error);
        // The items let a failed write pass once the link is down; a run
        // that began connected and lost the link among them has failed.
        if (writing() && m_startedConnected && !connected())
            fail();
        stepBytes(blockBytes(b));
        return;
    }
    // A run hook takes over completely: the common operations, the progress step and atEnd are all
    // skipped for it.
    if (b.hooks.run) {
        b.hooks.run(*this, b);
        return;
    }
    if (b.move == TMoveForm::ByRow) {
        runRows(b);
    } else {
        // The order matters because each step works on the image the previous one left: a save
        // stores what was just read, and a write sends what was just loaded.
        if (runs(b, OpL))
            doLoad(b);
        if (runs(b, OpR))
            doRead(b);
        if (runs(b, OpS))
            doSave(b);
        if (runs(b, OpW))
            doWrite(b);
        if (runs(b, OpX))
            doScript(b);
        step(progressDescriptor(b));
    }
    if (b.hooks.atEnd)
        b.hooks.atEnd(*this, b);
}

void TTransferContext::runRows(const TTransferBlock &b)
{
    // Only the rows inside the current K map run and step. With a 14-row byte map of width 12 and
    // 12 K rows, 13 rows step 156 of 168 bytes, and endBlock adds the last 12.
    const int rows = movedRows(b);
    for (int r = 0; r < rows; ++r)
        rowOps(b, r);
}

void TTransferContext::rowOps(const TTransferBlock &b, int row)
{
    // Tells the operations below which row to handle; for a ByRow block they read m_row instead of
    // looping over all rows.
    m_row = row;
    if (runs(b, OpL))
        doLoad(b);
    if (runs(b, OpR))
        doRead(b);
    if (runs(b, OpS))
        doSave(b);
    if (runs(b, OpW))
        doWrite(b);
    if (runs(b, OpX))
        doScript(b);
    step(rowDescriptor(b));
}

void TTransferContext::doLoad(const TTransferBlock &b)
{
    const std::span<int32_t> img = image(b);
    const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
    const bool byRow = b.move == TMoveForm::ByRow;
    const int r0 = byRow ? m_row : 0;
    // Covers the block's full shape and not just the part the K map uses, so cells outside the
    // current size also get defined values.
    const int r1 = byRow ? m_row + 1 : b.rows;
    const auto at = [&](int r, int c) -> int32_t * {
        const size_t i = size_t(r * stride + c);
        return i < img.size() ? &img[i] : nullptr;
    };
    for (int r = r0; r < r1; ++r)
        for (int c = 0; c < b.cols; ++c) {
            // The defaults are packed by the block's own columns, while the image may use a wider
            // stride.
            const size_t e = size_t(r * b.cols + c);
            if (int32_t *v = at(r, c))
                *v = e < b.defaults.size() ? b.defaults[e] : b.defaultFill;
        }
    if (b.hooks.afterDefaults)
        b.hooks.afterDefaults(*this, b);
    // Comes after the defaults and their hook, so a key found in the file overrides both.
    if (b.keyForm != TKeyForm::None)
        for (int r = r0; r < r1; ++r)
            for (int c = 0; c < b.cols; ++c)
                if (int32_t *v = at(r, c))
                    readKey(b, keyName(b, r * b.cols + c, r, c), *v);
    // Set before the hook, which can therefore still change the flag.
    setAvailability(b, OpL, b.avail.onLoad);
    if (b.hooks.afterLoad)
        b.hooks.afterLoad(*this, b);
}

void TTransferContext::doRead(const TTransferBlock &b)
{
    const std::span<int32_t> img = image(b);
    const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
    const int cols = movedCols(b);
    bool present = true;
    const auto index = [&](int r, int c) { return size_t(r * stride + c); };
    switch (b.move) {
    case TMoveForm::ByRow: {
        std::array<int32_t, 256> buf{};
        const int n = std::min(cols, int(buf.size()));
        // The buffer starts with the image's values, so an element the link leaves unfilled goes
        // back unchanged.
        for (int c = 0; c < n; ++c)
            buf[size_t(c)] = index(m_row, c) < img.size() ? img[index(m_row, c)] : 0;
        present = readIndexed(rowDescriptor(b, n), buf.data(), n, m_row);
        if (present)
            for (int c = 0; c < n; ++c)
                if (index(m_row, c) < img.size())
                    img[index(m_row, c)] = buf[size_t(c)];
        break;
    }
    case TMoveForm::Whole: {
        const int rows = movedRows(b);
        const int n = rows * cols;
        // At least one element, so the link gets a usable buffer even when nothing is to be moved.
        std::vector<int32_t> buf(size_t(std::max(n, 1)), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (index(r, c) < img.size())
                    buf[size_t(r * cols + c)] = img[index(r, c)];
        // A K-map-dependent vector stays an array even if its shape holds a single element.
        const bool scalar = b.count() == 1 && b.kmap == TKMapDependence::None;
        present = readValue(scalar ? scalarDescriptor(b) : arrayDescriptor(b, n), buf.data(), n);
        if (present)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if (index(r, c) < img.size())
                        img[index(r, c)] = buf[size_t(r * cols + c)];
        // The buffer is packed by the moved columns and the image by its stride: with 10 columns
        // moved and a stride of 12, row 1 starts at 10 in the buffer and at 12 in the image.
        break;
    }
    case TMoveForm::ByCell:
    case TMoveForm::ByElement: {
        const int rows = movedRows(b);
        // The first absent element ends the loop and marks the whole block absent; elements read
        // before it stay in the image.
        for (int r = 0; r < rows && present; ++r)
            for (int c = 0; c < cols && present; ++c) {
                int32_t v = index(r, c) < img.size() ? img[index(r, c)] : 0;
                present = b.move == TMoveForm::ByCell ? readMatrix(scalarDescriptor(b), &v, r, c)
                                                      : readIndexed(scalarDescriptor(b), &v, 1, r * b.cols + c);
                if (present && index(r, c) < img.size())
                    img[index(r, c)] = v;
            }
        break;
    }
    }
    // Recorded before the hook runs, so that the hook can find out whether the values arrived.
    m_lastPresent = present;
    setAvailability(b, OpR, present);
    if (b.hooks.afterRead)
        b.hooks.afterRead(*this, b);
}

void TTransferContext::doSave(const TTransferBlock &b)
{
    if (b.hooks.beforeSave)
        b.hooks.beforeSave(*this, b);
    // The hook above has already run, so a block without keys can still save something of its own
    // through it.
    if (b.keyForm == TKeyForm::None)
        return;
    const std::span<int32_t> img = image(b);
    const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
    const bool byRow = b.move == TMoveForm::ByRow;
    const int r0 = byRow ? m_row : 0;
    // All rows and columns of the block are saved whatever the K-map size, and a cell the image
    // lacks is written as 0.
    const int r1 = byRow ? m_row + 1 : b.rows;
    for (int r = r0; r < r1; ++r)
        for (int c = 0; c < b.cols; ++c) {
            const size_t i = size_t(r * stride + c);
            writeKey(b, keyName(b, r * b.cols + c, r, c), i < img.size() ? img[i] : 0);
        }
}

void TTransferContext::doWrite(const TTransferBlock &b)
{
    if (b.hooks.beforeWrite)
        b.hooks.beforeWrite(*this, b);
    // Looked up after beforeWrite, so that the write sees whatever the hook changed in the image.
    const std::span<int32_t> img = image(b);
    const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
    const int cols = movedCols(b);
    const auto index = [&](int r, int c) { return size_t(r * stride + c); };
    const auto value = [&](int r, int c) { return index(r, c) < img.size() ? img[index(r, c)] : 0; };
    bool present = true;
    switch (b.move) {
    case TMoveForm::ByRow: {
        const std::array<int32_t, 12> row = writtenRow(b, m_row);
        std::vector<int32_t> values;
        if (b.cols <= 12 && b.relayout) {
            values.assign(row.begin(), row.begin() + b.cols);
            // Staged instead of stored at once: doScript builds its record from the same image
            // row, and a row already stored would be re-laid out a second time.
            if (m_kMapColumnChange != 0)
                stage(b.imageIdOrId(), b.imageOffset + m_row * stride, values);
        } else {
            for (int c = 0; c < b.cols; ++c)
                values.push_back(value(m_row, c));
        }
        // values holds the full row so that staging covers the unused columns too; only the first
        // cols elements are sent.
        present = writeRow(rowDescriptor(b, cols), values.data(), cols, m_row);
        break;
    }
    case TMoveForm::Whole: {
        const int rows = movedRows(b);
        const int n = rows * cols;
        if (b.count() == 1 && b.kmap == TKMapDependence::None) {
            present = writeValue(scalarDescriptor(b), value(0, 0));
            break;
        }
        std::vector<int32_t> values;
        // Re-layout applies to a single row of at most twelve elements; other shapes are sent as
        // they stand in the image.
        if (b.relayout && rows == 1 && b.cols <= 12) {
            const std::array<int32_t, 12> row = writtenRow(b, 0);
            values.assign(row.begin(), row.begin() + b.cols);
            if (m_kMapColumnChange != 0)
                stage(b.imageIdOrId(), b.imageOffset, values);
        } else {
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    values.push_back(value(r, c));
        }
        present = writeArray(arrayDescriptor(b, n), values.data(), n);
        break;
    }
    case TMoveForm::ByCell:
    case TMoveForm::ByElement: {
        const int rows = movedRows(b);
        // Stops at the first write that does not succeed, which is an absent element or, in an
        // offline run, the very first one.
        for (int r = 0; r < rows && present; ++r)
            for (int c = 0; c < cols && present; ++c)
                present = b.move == TMoveForm::ByCell ? writeMatrix(scalarDescriptor(b), r, c, value(r, c))
                                                      : writeIndexed(scalarDescriptor(b), r * b.cols + c, value(r, c));
        break;
    }
    }
    m_lastPresent = present;
    setAvailability(b, OpW, present);
    if (b.hooks.afterWrite)
        b.hooks.afterWrite(*this, b);
}

void TTransferContext::doScript(const TTransferBlock &b)
{
    if (b.hooks.beforeScript)
        b.hooks.beforeScript(*this, b);
    const std::span<int32_t> img = image(b);
    const int stride = b.imageStride >= 0 ? b.imageStride : b.cols;
    const int rows = movedRows(b);
    const int cols = movedCols(b);
    const auto value = [&](int r, int c) {
        const size_t i = size_t(r * stride + c);
        return i < img.size() ? img[i] : 0;
    };
    const auto rowValues = [&](int r) {
        std::vector<int32_t> v;
        // Computed from the image again, so the record holds the same re-laid-out values as the
        // ECU write, even if W did not run.
        if (b.relayout && b.cols <= 12) {
            const std::array<int32_t, 12> row = writtenRow(b, r);
            v.assign(row.begin(), row.begin() + cols);
        } else {
            for (int c = 0; c < cols; ++c)
                v.push_back(value(r, c));
        }
        return v;
    };
    TScriptForm form = b.script;
    // Auto follows the way the block moves, so the record has the same shape as the ECU write.
    if (form == TScriptForm::Auto) {
        if (b.move == TMoveForm::ByRow)
            form = TScriptForm::F4;
        else if (b.count() == 1 && b.kmap == TKMapDependence::None)
            form = TScriptForm::F0;
        else
            form = TScriptForm::F3;
    }
    switch (form) {
    case TScriptForm::F0:
        TCommandScript::WriteScriptScalar(m_script, scalarDescriptor(b), value(0, 0));
        break;
    case TScriptForm::F1:
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                TCommandScript::WriteScriptElement(m_script, scalarDescriptor(b), r * b.cols + c, value(r, c));
        break;
    case TScriptForm::F3: {
        std::vector<int32_t> v;
        for (int r = 0; r < rows; ++r) {
            const std::vector<int32_t> rv = rowValues(r);
            v.insert(v.end(), rv.begin(), rv.end());
        }
        // The count comes from the values collected, which keeps descriptor and data in step when
        // the K map shortens the rows.
        TCommandScript::WriteScriptArray(m_script, arrayDescriptor(b, int(v.size())), v);
        break;
    }
    case TScriptForm::F4: {
        // rowOps calls this once per row for a ByRow block, so only the current row is written;
        // any other block writes all its rows in this one call.
        const int r0 = b.move == TMoveForm::ByRow ? m_row : 0;
        const int r1 = b.move == TMoveForm::ByRow ? m_row + 1 : rows;
        for (int r = r0; r < r1; ++r) {
            const std::vector<int32_t> rv = rowValues(r);
            TCommandScript::WriteScriptRow(m_script, rowDescriptor(b, cols), r, rv);
        }
        break;
    }
    case TScriptForm::Auto:
        break;
    }
}
