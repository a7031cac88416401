// One block of the transfer tables: the data that says how one parameter moves
// between the parameter image, the configuration file, the ECU and the command
// script, and the hooks of a block that does something of its own.
//
// The engine (TTransferEngine) walks the blocks in order; for each selected
// block it runs, in this fixed order, L (load: coded defaults, then the file's
// keys), R (read from the ECU), S (save to the file), W (write to the ECU) and
// X (command-script record), each when the caller asked for it and the block
// takes it, and then steps the progress. A block that is not selected moves
// nothing but still steps the progress by its whole size, so every run adds
// up to the same grand total.
//
// Most blocks are pure data. Where a block departs from the common pattern it
// sets one of its hooks (TBlockHooks); a hook gets the run's context
// (TTransferContext.h), through which it reaches the data module, the open
// configuration file, the link (counted calls with status tests), the script,
// the progress and the failure of the run.
//
// Fields are only ever added to this structure, never renamed: the tables of
// every part of the transfer order fill it with designated initialisers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TTransferContext;
struct TTransferBlock;

// ---- bits of the `ops` argument of TransferConfiguration
enum TTransferOp : uint32_t {
    TransferLoad = 0x001,             // load from the file or the built-in default configuration
    TransferRead = 0x002,             // read from the ECU
    TransferSave = 0x004,             // save into the file
    TransferWrite = 0x008,            // write into the ECU
    TransferInjectorCheck = 0x010,    // compare the injector type first
    TransferClearFirstStart = 0x020,  // clear bit 0 of parameter 1 at the end
    TransferLoadContainer = 0x040,    // load the built-in default through the encrypted container
    TransferScriptRecords = 0x080,    // every block writes its command-script record
    TransferScriptExport = 0x100,     // open, fill and scramble a command script
};

// ---- bits of the `groupMask` argument
enum TTransferGroup : uint32_t {
    GroupGeneral = 0x01,    // installation parameters independent of fuel and injectors
    GroupKMap = 0x02,       // the K map, its axes and its size
    GroupKTimes = 0x04,     // K-map time references and two injection-time blocks
    GroupFlags = 0x10,      // general flag words and lambda references
    GroupFuel = 0x20,       // parameters that depend on the fuel
    GroupInjectors = 0x40,  // calibration that depends on injectors and fuel
    GroupAll = 0x7FFFFFFF,
};

// Short names of the groups after their bits, for the columns of the block
// tables.
namespace transfer_groups {
constexpr uint32_t G01 = GroupGeneral, G02 = GroupKMap, G04 = GroupKTimes, G10 = GroupFlags, G20 = GroupFuel,
                   G40 = GroupInjectors;
constexpr uint32_t kFuelInj = GroupFuel | GroupInjectors;
}  // namespace transfer_groups

// ---- the operations a block takes (letters of the tables)
enum TBlockOp : uint8_t {
    OpL = 0x01,
    OpR = 0x02,
    OpS = 0x04,
    OpW = 0x08,
    OpX = 0x10,
    OpLRSWX = 0x1F,
};

// The layout a block runs under (the data module's AlternateLayout).
enum class TBlockLayout : uint8_t {
    Any,
    Standard,   // only while the alternate layout is off
    Alternate,  // only while it is on
};

// How the block's keys are named in its section.
enum class TKeyForm : uint8_t {
    None,        // no key: L only sets the defaults, S writes nothing
    Scalar,      // `key` itself (one element)
    PerElement,  // `keys[i]` for element i (Flag1, Flag2, ...)
    Indexed,     // `key` + i (RifGiri0 .. RifGiri11)
    Cells,       // `key` + r + "_" + c (MappaK0_0, Prt00001_7)
};

// How R and W talk to the link.
enum class TMoveForm : uint8_t {
    Whole,      // ReadValue; WriteValue for a scalar, WriteArray for an array
    ByRow,      // ReadIndexedValue with the row; WriteRow; one progress step per row
    ByCell,     // ReadMatrixValue / WriteMatrixValue per cell
    ByElement,  // ReadIndexedValue / WriteIndexedValue per element (element descriptor)
};

// The command-script record of X.
enum class TScriptForm : uint8_t {
    Auto,  // F0 for a scalar, F3 for an array, F4 per row for ByRow
    F0,
    F1,  // one F1 record per element
    F3,
    F4,
};

// How the element count the block moves follows the K map's size (its keys
// always cover the full 12 x rows the image holds).
enum class TKMapDependence : uint8_t {
    None,
    Rows,     // one element per K-map row (RifTempiK)
    Columns,  // one element per K-map column (RifGiriK, TOpenLoop, K-map-shaped vectors)
    Map,      // rows 0 .. row count inclusive, each of column-count elements
};

// The availability flag that a block keeps beside its parameter.
struct TAvailability {
    bool kept = false;              // the block keeps the flag
    int id = -1;                    // whose flag (-1: the block's imageId or id)
    bool onLoad = true;             // the value a load gives it
    uint8_t ops = OpL | OpR | OpW;  // the operations that set it (W only while connected)
};

// A hook: runs with the run's context and the block. Raise a failure with
// ctx.fail() (it does not return).
using TBlockHook = std::function<void(TTransferContext &ctx, const TTransferBlock &block)>;
// An extra condition of a block (ECU model, edition feature, another parameter).
using TBlockCondition = std::function<bool(const TTransferContext &ctx)>;

struct TBlockHooks {
    // Replaces the whole selected block: its operations and its progress
    // steps (the engine tops the progress up to the block's size afterwards).
    TBlockHook run{};
    TBlockHook afterDefaults{};  // L: after the coded defaults, before the keys
    TBlockHook afterLoad{};      // L: after the keys
    TBlockHook afterRead{};      // R: after the read (and its status test)
    TBlockHook beforeSave{};     // S: before the keys are written
    TBlockHook beforeWrite{};    // W: before the ECU write
    TBlockHook afterWrite{};     // W: after the write and its status test
    TBlockHook beforeScript{};   // X: before the record
    TBlockHook atEnd{};          // last, whatever operations ran (selected blocks only)
};

struct TTransferBlock {
    // Position in the transfer order (a row block or a run: first and last).
    int number = -1;
    int lastNumber = -1;  // -1: the same as number

    // The parameter: its id gives the descriptor's code (ParamCodeTable).
    int id = -1;
    // Where the values live in the image: imageId (-1: id) in its form
    // (-1: the form the layout gives), from element imageOffset, rows of
    // imageStride elements (-1: cols).
    int imageId = -1;
    int imageForm = -1;
    int imageOffset = 0;
    int imageStride = -1;

    // File keys.
    const char *section = nullptr;
    const char *key = nullptr;
    std::vector<const char *> keys{};  // TKeyForm::PerElement
    TKeyForm keyForm = TKeyForm::None;

    // Shape as moved: width, sign, rows x cols.
    uint8_t bits = 8;
    bool sign = false;
    int rows = 1;
    int cols = 1;
    TMoveForm move = TMoveForm::Whole;
    TScriptForm script = TScriptForm::Auto;
    TKMapDependence kmap = TKMapDependence::None;
    // W (and the X after it) re-lays out each row by the K map's column
    // change first (K-map-shaped rows).
    bool relayout = false;
    // The row re-laid out is the rpm axis: column 0 takes half of column 1.
    bool relayoutBreakpoints = false;

    // Selection: any of `groups` (0: always), the layout, an extra condition.
    uint32_t groups = 0;
    TBlockLayout layout = TBlockLayout::Any;
    TBlockCondition condition{};

    // Operations the block takes.
    uint8_t ops = OpLRSWX;
    bool loadOnFileOnly = false;       // L on 0x001 only (not through the container)
    bool scriptOnRecordsOnly = false;  // X on 0x080 only (not by the export alone)

    // Coded defaults of L: element i takes defaults[i], elements past the
    // list take defaultFill.
    std::vector<int32_t> defaults{};
    int32_t defaultFill = 0;

    TAvailability avail{};

    // Data items of a serial code (liquid injection): when not negative the
    // block runs TransferBoundComponents(serialCode, ops) and steps the
    // progress by the items' size; the fields above are not used.
    int serialCode = -1;

    // Bytes the block adds to the progress in every run (-1: elements x
    // width of the shape; a K-map-dependent block counts its full 12-wide
    // rows, the map 14 rows).
    int progressBytes = -1;

    TBlockHooks hooks{};

    // ---- helpers
    int imageIdOrId() const { return imageId >= 0 ? imageId : id; }
    int count() const { return rows * cols; }
    int width() const { return bits == 16 ? 2 : 1; }
    int last() const { return lastNumber >= 0 ? lastNumber : number; }
};

using TTransferTable = std::vector<TTransferBlock>;
