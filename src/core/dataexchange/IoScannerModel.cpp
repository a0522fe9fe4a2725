/*
 * Keeps the IO Scanner configuration as a tree (root, three fixed groups, device nodes, descriptor
 * nodes) and moves it between that tree and a register image. Refresh_IO_Scanner resets all state,
 * reads the header and the descriptor area into records, builds the tree and selects the root.
 * Apply_IO_Scanner writes the tree's descriptors back in tree order, then the header and comment.
 * The editor struct m_ed mirrors the selected node: Refresh_Descriptor fills it, Apply_Descriptor
 * copies it back into the selected record, and m_showing makes Event_Apply_Descriptor do nothing
 * while it is being filled.
 */
#include "dataexchange/IoScannerModel.h"

#include "dataexchange/DataExchangeImage.h"
#include "service/Cp1251.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/WgError.h"

#include <algorithm>

using namespace ioscanner;

const QString IoScannerModel::kApplyError = QStringLiteral("Ошибка при заполнение IO_Scanner");
const QString IoScannerModel::kTooManyDescriptors =
    QStringLiteral("Нельзя добавить дескриптор: IO Scanner вмещает не более 112 дескрипторов");

namespace {
// Indexed by group number as returned by groupOf: 0 local, 1 system bus, 2 port.
const char *const kGroupCaptions[3] = {"Локальные данные", "Системная шина", "Порт"};
// Per-group bits handed to encodeDescriptor by Apply_IO_Scanner, indexed like kGroupCaptions.
constexpr std::uint16_t kGroupBits[3] = {0x00, 0x40, 0xC0};

// onPort is tested first, so a record with both flags set goes to group 2.
int groupOf(const TIODevice &r) { return r.onPort ? 2 : r.notLocal ? 1 : 0; }

// Caption of a descriptor node made by "Добавить дескриптор" (no length yet).
QString newDescriptorCaption(const TIODevice &r)
{
    // Example: record number 5 gives "5, Bit, M:0000h".
    return QString::number(r.number) + QStringLiteral(", Bit, M:0000h");
}
} // namespace

// Linear search of the parent's children by pointer; a node without a parent yields 0, and -1
// comes only when the node is not among its parent's children.
int IoScannerNode::row() const
{
    if (!parent)
        return 0;
    for (std::size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return int(i);
    return -1;
}

// The parent owns the new node through unique_ptr; the returned raw pointer stays valid when later
// siblings are added, since only the unique_ptrs move inside the vector.
IoScannerNode *IoScannerNode::addChild(Kind k, const QString &text)
{
    auto n = std::make_unique<IoScannerNode>();
    n->kind = k;
    n->caption = text;
    n->parent = this;
    children.push_back(std::move(n));
    return children.back().get();
}

IoScannerModel::IoScannerModel()
{
    resetTree();
}

void IoScannerModel::resetTree()
{
    // Cleared before the old root is replaced, since m_selected would otherwise point into the
    // destroyed tree.
    m_selected = nullptr;
    m_page = Page::None;
    m_root = std::make_unique<IoScannerNode>();
    m_root->caption = QStringLiteral("IO Scanner");
    // group(g) relies on these three groups being the root's first children, in this order.
    for (int g = 0; g < 3; ++g)
        m_root->addChild(IoScannerNode::Group, QString::fromUtf8(kGroupCaptions[g]))->group = g;
}

std::vector<const IoScannerNode *> IoScannerModel::descriptorNodes() const
{
    std::vector<const IoScannerNode *> out;
    // Depth-first pre-order walk; this is the order Apply_IO_Scanner stores, so entry k of the
    // result goes to slot k of the area.
    std::function<void(const IoScannerNode *)> walk = [&](const IoScannerNode *n) {
        for (const auto &c : n->children) {
            if (c->kind == IoScannerNode::Descriptor)
                out.push_back(c.get());
            walk(c.get());
        }
    };
    walk(m_root.get());
    return out;
}

// ---- image -> tree ----

void IoScannerModel::readHeader(const TDataw &image)
{
    // Blocks are scanned in any order, and each field is taken from whichever block covers its
    // address; a later block covering the same address overrides an earlier one.
    for (const TDatawRec &b : image) {
        // The comment runs from kComment to the block end or kDescriptors, whichever comes first,
        // two bytes per register with the low byte first (0x4241 gives "AB"), cut at the first
        // NUL.
        if (b.Start <= kComment && dximage::blockEnd(b) > kComment) {
            const std::uint32_t end = std::min<std::uint32_t>(dximage::blockEnd(b), kDescriptors);
            QByteArray bytes;
            for (std::uint32_t a = kComment; a < end; ++a) {
                const std::uint16_t v = b.Values[a - b.Start];
                bytes.append(char(v & 0xFF));
                bytes.append(char(v >> 8));
            }
            const int zero = bytes.indexOf('\0');
            m_comment = cp1251::decode(zero < 0 ? bytes : bytes.left(zero));
        }
        if (dximage::holds(b, kHeader)) {
            // Bit 0 set means the scanner is off: 1 gives m_on false, 0 gives true.
            m_on = !(b.Values[kHeader - b.Start] & 1);
            if (m_detailed)
                AddLog(QStringLiteral("Обработка заголовка: ") + QString::number(kHeader));
        }
        if (dximage::holds(b, kHeader + 1)) {
            const std::uint16_t v = b.Values[kHeader + 1 - b.Start];
            // Low byte is the descriptor count, high byte the repeat count; e.g. 0x0305 gives 5
            // descriptors and 3 repeats.
            const int n = v & 0xFF;
            // A zero or over-limit count turns the scanner off and leaves m_repeats as it was.
            if (n == 0 || n > kMaxDescriptors) {
                m_count = 0;
                m_on = false;
                continue;
            }
            m_count = n;
            m_repeats = v >> 8;
            if (m_detailed) {
                AddLog(QStringLiteral("Количество дескрипторов: ") + QString::number(m_count));
                AddLog(QStringLiteral("Количество повторов в случае неудачных транзакций: ") + QString::number(m_repeats));
            }
        }
    }
}

void IoScannerModel::readDescriptors(TDataw &image)
{
    // Nothing is read unless readHeader left a valid count, so readHeader must run first.
    if (m_count < 1 || m_count > kMaxDescriptors)
        return;
    // Only the block starting at the area is used; it is reshaped so that it ends exactly after
    // the last descriptor's registers.
    int idx = dximage::findFirst(image, kDescriptors);
    if (idx < 0)
        return;
    // The area holds exactly count descriptors; whatever follows from 0xD000 keeps its addresses.
    const std::uint32_t target = kDescriptors + std::uint32_t(kDescriptorRegs * m_count);
    // The reads below assume the block at the returned index starts at or before kDescriptors and
    // reaches target.
    if (dximage::blockEnd(image[std::size_t(idx)]) > target)
        idx = dximage::cutBlock(image, idx, target, kAreaEnd);
    else
        idx = dximage::growBlock(image, idx, target);

    const TDatawRec &b = image[std::size_t(idx)];
    for (int k = 0; k < m_count; ++k) {
        const std::uint32_t addr = kDescriptors + std::uint32_t(kDescriptorRegs * k);
        // Slot k starts kDescriptorRegs registers after slot k-1, e.g. k = 2 reads from
        // kDescriptors + 2 × kDescriptorRegs; k is passed as the slot index.
        const TIODevice rec = decodeDescriptor(b.Values.data() + (addr - b.Start), std::uint8_t(k));
        if (m_detailed) {
            AddLog(QStringLiteral("Обработка ") + QString::number(k) + QStringLiteral("-ого дескриптора ввода\\вывода: ")
                   + QString::number(addr));
            AddLog(QStringLiteral("Адрес: ") + QString::number(rec.deviceAddress));
            AddLog(QStringLiteral("Тип: ") + QString::number(rec.deviceType));
        }
        // Each record goes to m_list, to the usage map under its slot, and into the tree, in slot
        // order.
        m_list.push_back(rec);
        m_map.mark(rec, k);
        AddChild_IO_Scann(rec);
    }
}

void IoScannerModel::Refresh_IO_Scanner(TDataw &image, ModuleType moduleType)
{
    // Detailed logging is sampled once per refresh.
    m_detailed = LogHub::detailed();
    const QString typeText = ModuleInfo(moduleType).selectorText;
    // Every field is reset before reading; an exception part-way leaves whatever was read so far,
    // and it is logged, not rethrown.
    try {
        m_map.clear();
        m_comment.clear();
        m_list.clear();
        m_on = false;
        m_count = 0;
        m_repeats = 0;
        resetTree();
        if (m_detailed)
            AddLog(QStringLiteral("Заполнение IO Scanner для контроллера ") + typeText);
        // The header is read first, so that an image whose blocks are not yet sorted still
        // finds its descriptors.
        readHeader(image);
        readDescriptors(image);
        m_map.finish();
        if (m_detailed)
            AddLog(QStringLiteral("Заполнение IO Scanner для ") + typeText + QStringLiteral(" завершено"));
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.Refresh_IO_Scanner"));
    }

    // Editor writes are bracketed by m_showing, as in Refresh_Descriptor, so change handlers
    // triggered by them do nothing.
    m_showing = true;
    m_ed.scannerEn = m_on;
    m_ed.descripts = QString::number(m_count);
    m_ed.repeatOnErr = QString::number(m_repeats);
    m_ed.comment = m_comment;
    m_showing = false;
    // Selecting the root shows the scanner page after every refresh.
    TV_IO_ScannerChange(m_root.get());

    try {
        // The usage grid is filled even when reading failed, and logs under its own context.
        m_map.fillGrid();
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.Refresh_IO_Scanner.IOScannerStatisticView refresh"));
    }
}

void IoScannerModel::AddChild_IO_Scann(const TIODevice &rec)
{
    IoScannerNode *parent = nullptr;
    // Looks across all groups for a device node with the same bus flags, address and type; the
    // first match receives the descriptor.
    for (const auto &g : m_root->children) {
        for (const auto &d : g->children)
            // The device type is compared too, so that a type without a list item is kept.
            if (d->kind == IoScannerNode::Device && d->rec.notLocal == rec.notLocal && d->rec.onPort == rec.onPort
                && d->rec.deviceAddress == rec.deviceAddress && d->rec.deviceType == rec.deviceType) {
                parent = d.get();
                break;
            }
        if (parent)
            break;
    }
    if (!parent) {
        // The editor shows the new record; the selected node must not take its log mode.
        IoScannerNode *keep = m_selected;
        m_selected = nullptr;
        Refresh_Descriptor(rec);
        m_selected = keep;
        if (TIODevice *shown = selectedRecord())
            Refresh_Descriptor(*shown);
        // A new device node copies this descriptor's record, so its address, type and bus flags
        // come from the first descriptor seen for it.
        parent = group(groupOf(rec))->addChild(IoScannerNode::Device, deviceCaption(rec));
        parent->bold = true;
        parent->rec = rec;
    }
    IoScannerNode *n = parent->addChild(IoScannerNode::Descriptor, descriptorCaption(rec));
    n->rec = rec;
}

// ---- tree -> image ----

void IoScannerModel::Apply_IO_Scanner(TDataw &image)
{
    // The order of nodes is the slot order in the image.
    const auto nodes = descriptorNodes();
    // The area ends at 0xCFFF: more descriptors would overwrite what follows it.
    if (int(nodes.size()) > kMaxDescriptors)
        throw WgError(kApplyError);
    // Any exception from the image helpers becomes WgError(kApplyError), the same error as the
    // over-limit case above.
    try {
        const int n = int(nodes.size());
        if (n > 0) {
            int idx = dximage::findFirst(image, kDescriptors);
            // With no block at kDescriptors, an empty one is appended there and then grown to
            // cover all n slots.
            if (idx < 0) {
                image.push_back({std::uint16_t(kDescriptors), {}});
                idx = int(image.size()) - 1;
            }
            dximage::growBlock(image, idx, kDescriptors + std::uint32_t(kDescriptorRegs * n));
        }
        for (int k = 0; k < n; ++k) {
            const IoScannerNode *node = nodes[std::size_t(k)];
            const IoScannerNode *dev = node->parent;
            // A descriptor normally hangs under a device under a group; without that shape the
            // fallbacks give group bits 0 and device word 0xFFFF.
            const IoScannerNode *grp = dev && dev->kind == IoScannerNode::Device ? dev->parent : dev;
            const std::uint16_t bits = grp && grp->kind == IoScannerNode::Group ? kGroupBits[grp->group] : 0;
            // Type in the high byte, address in the low; e.g. type 3, address 17 gives 0x0311.
            const std::uint16_t devWord = dev && dev->kind == IoScannerNode::Device
                ? std::uint16_t(dev->rec.deviceType << 8 | dev->rec.deviceAddress)
                : 0xFFFF;
            const auto regs = encodeDescriptor(node->rec, bits, devWord);
            const std::uint32_t base = kDescriptors + std::uint32_t(kDescriptorRegs * k);
            for (int i = 0; i < kDescriptorRegs; ++i)
                dximage::setReg(image, base + std::uint32_t(i), regs[std::size_t(i)]);
        }

        // Without a header block, a scanner that is off gets neither header nor comment; one that
        // is on gets a new block from kHeader up to kDescriptors.
        if (dximage::findFirst(image, kHeader) < 0) {
            if (!m_on)
                return;
            image.push_back({std::uint16_t(kHeader), {}});
            dximage::growBlock(image, int(image.size()) - 1, kDescriptors);
        }
        dximage::setReg(image, kHeader, m_on ? 0 : 1);
        // When on, the count is the number of tree descriptors; when off, the low byte of the
        // stored count is kept. Repeats go in the high byte: 5 and 3 give 0x0305.
        const int count = m_on ? n : dximage::reg(image, kHeader + 1).value_or(0) & 0xFF;
        dximage::setReg(image, kHeader + 1, std::uint16_t(count + 256 * (m_repeats & 255)));

        // Cut to kCommentBytes characters, encoded, padded with NUL to exactly kCommentBytes bytes
        // and packed two bytes per register, low byte first, matching readHeader.
        QByteArray bytes = cp1251::encode(m_comment.left(kCommentBytes));
        bytes.resize(kCommentBytes, '\0');
        for (int i = 0; i < kCommentBytes / 2; ++i)
            dximage::setReg(image, kComment + std::uint32_t(i),
                            std::uint16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
    } catch (const std::exception &) {
        throw WgError(kApplyError);
    }
}

void IoScannerModel::rebuildUsageMap(TDataw &image, ModuleType moduleType)
{
    // The tree is written into the image first and then read back, so the usage map shows unsaved
    // edits; a WgError from the write stops before the read.
    Apply_IO_Scanner(image);
    Refresh_IO_Scanner(image, moduleType);
}

// ---- editor ----

void IoScannerModel::Refresh_Descriptor(const TIODevice &rec)
{
    m_showing = true;
    m_ed.scannerEn = m_on;
    m_ed.comment = m_comment;
    m_ed.descripts = QString::number(m_count);
    m_ed.repeatOnErr = QString::number(m_repeats);
    m_ed.slaveAdr = QString::number(rec.deviceAddress);
    m_ed.deviceId = rec.deviceType;
    m_ed.timeOut = QString::number(rec.timeOut);
    m_ed.dataLength = QString::number(rec.length);
    m_ed.masterRef = dximage::hex(rec.masterAddress, 4);
    m_ed.slaveRef = dximage::hex(rec.slaveAddress, 4);
    // Type codes above Struct are shown as Struct.
    m_ed.dataType = rec.dataType <= Struct ? int(rec.dataType) : int(Struct);
    m_ed.descriptDis = rec.enabled;
    m_ed.priory = rec.priority ? 1 : 0;
    // Read and write both set give 3.
    m_ed.en = (rec.read ? 1 : 0) + (rec.write ? 2 : 0);
    m_ed.alternative = rec.alternative;
    // Shown as the inverse of keepLast; Apply_Descriptor inverts it back.
    m_ed.holdLast = !rec.keepLast;
    m_ed.log = (rec.logByTime ? 1 : 0) + (rec.logByChange ? 2 : 0);
    // The log table is refilled while m_showing is still set.
    Table_Data_Log_filling();
    m_showing = false;
}

TIODevice *IoScannerModel::selectedRecord()
{
    // Only device and descriptor nodes carry a record that editing may change.
    if (m_selected && (m_selected->kind == IoScannerNode::Device || m_selected->kind == IoScannerNode::Descriptor))
        return &m_selected->rec;
    return nullptr;
}

void IoScannerModel::Table_Data_Log_filling()
{
    // Only a descriptor node supplies a record, and the length passed is the editor text clamped
    // to 255, not the stored length.
    TIODevice *rec = m_selected && m_selected->kind == IoScannerNode::Descriptor ? &m_selected->rec : nullptr;
    m_log.Table_Data_Log_filling(rec, m_ed.log, int(dximage::clampText(m_ed.dataLength, 255)), m_ed.dataType);
}

void IoScannerModel::Apply_Descriptor()
{
    if (!m_selected)
        return;
    try {
        // Scanner-wide fields are taken for any selected node, even the root or a group; record
        // fields only for device or descriptor nodes.
        m_on = m_ed.scannerEn;
        // An empty count is replaced by "0" in the editor itself before parsing.
        if (m_ed.descripts.isEmpty())
            m_ed.descripts = QStringLiteral("0");
        m_count = int(dximage::clampText(m_ed.descripts, 255));
        m_repeats = int(dximage::clampText(m_ed.repeatOnErr, 255));
        m_comment = m_ed.comment;
        TIODevice *rec = selectedRecord();
        if (!rec)
            return;
        rec->deviceAddress = std::uint8_t(dximage::clampText(m_ed.slaveAdr, 255));
        rec->deviceType = std::uint8_t(m_ed.deviceId < 0 ? 0 : std::min(m_ed.deviceId, 255));
        rec->timeOut = std::uint32_t(dximage::clampText(m_ed.timeOut, 65535));
        // A blank hex field leaves the address unchanged; otherwise the text is read as hex
        // (unparsable text gives 0) and clamped to 0xFFFF through its decimal form.
        if (!m_ed.masterRef.trimmed().isEmpty())
            rec->masterAddress = std::uint16_t(dximage::clampText(QString::number(m_ed.masterRef.trimmed().toUInt(nullptr, 16)), 0xFFFF));
        if (!m_ed.slaveRef.trimmed().isEmpty())
            rec->slaveAddress = std::uint16_t(dximage::clampText(QString::number(m_ed.slaveRef.trimmed().toUInt(nullptr, 16)), 0xFFFF));
        rec->dataType = std::uint8_t(m_ed.dataType < 0 ? 0 : std::min(m_ed.dataType, int(Struct)));
        rec->length = std::uint8_t(dximage::clampText(m_ed.dataLength, 255));
        rec->priority = m_ed.priory == 1;
        rec->read = m_ed.en & 1;
        rec->write = m_ed.en & 2;
        rec->logByTime = m_ed.log & 1;
        rec->logByChange = m_ed.log & 2;
        rec->alternative = m_ed.alternative;
        rec->keepLast = !m_ed.holdLast;
        rec->enabled = m_ed.descriptDis;
        // Editing a device node changes only its own record, not those of its descriptors; the
        // caption is rebuilt from the edited record.
        m_selected->caption = m_selected->kind == IoScannerNode::Device ? deviceCaption(*rec) : descriptorCaption(*rec);
    } catch (const std::exception &) {
        // Dropped on purpose: the editor keeps what the operator typed.
    }
}

void IoScannerModel::Event_Apply_Descriptor()
{
    // Ignored while the editor is being filled by code.
    if (m_showing)
        return;
    try {
        const int type = m_ed.dataType;
        // Clamped to 255, then to dataTypeMax of the chosen type; e.g. "300" becomes 255 before
        // the type limit. No valid type sets the length to "0".
        if (type >= 0 && type <= Struct)
            m_ed.dataLength = QString::number(std::min<std::uint64_t>(dximage::clampText(m_ed.dataLength, 255),
                                                                      std::uint64_t(dataTypeMax(type))));
        else
            m_ed.dataLength = QStringLiteral("0");
        // The table is refilled from the corrected length before the editor is copied into the
        // record.
        Table_Data_Log_filling();
        Apply_Descriptor();
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.edIONbrDataLengthPropertiesChange"));
    }
}

std::optional<QString> IoScannerModel::validateLogPeriod(int row, const QString &entry)
{
    // Validated against the selected descriptor's record, or none when another kind of node is
    // selected; an exception is logged and its message returned as the rejection.
    TIODevice *rec = m_selected && m_selected->kind == IoScannerNode::Descriptor ? &m_selected->rec : nullptr;
    try {
        return m_log.validateLogPeriod(rec, row, entry);
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()), QStringLiteral("TfrmMain.cxGridTimeLogPropertiesValidate"));
        return QString::fromUtf8(e.what());
    }
}

std::optional<QString> IoScannerModel::validateLogChange(int row, const QString &entry)
{
    TIODevice *rec = m_selected && m_selected->kind == IoScannerNode::Descriptor ? &m_selected->rec : nullptr;
    try {
        return m_log.validateLogChange(rec, row, entry);
    } catch (const std::exception &) {
        return DataLogTable::kRejected;
    }
}

// ---- tree events ----

void IoScannerModel::TV_IO_ScannerChange(IoScannerNode *node)
{
    // Set before Refresh_Descriptor, since its log-table fill reads m_selected.
    m_selected = node;
    if (!node) {
        m_page = Page::None;
        return;
    }
    // Root opens the scanner page and groups open no page; device and descriptor nodes load their
    // record into the editor.
    switch (node->kind) {
    case IoScannerNode::Root:
        m_page = Page::Scanner;
        break;
    case IoScannerNode::Group:
        m_page = Page::None;
        break;
    case IoScannerNode::Device:
        m_page = Page::Device;
        Refresh_Descriptor(node->rec);
        break;
    case IoScannerNode::Descriptor:
        m_page = Page::Descriptor;
        Refresh_Descriptor(node->rec);
        break;
    }
}

QStringList IoScannerModel::TV_IO_ScannerMouseDown(IoScannerNode *node)
{
    if (!node)
        return {};
    // The node is selected first, so the menu's actions and the editor refer to the node under the
    // cursor.
    TV_IO_ScannerChange(node);
    switch (node->kind) {
    case IoScannerNode::Group:
        return {QStringLiteral("Добавить устройство")};
    case IoScannerNode::Device:
        return {QStringLiteral("Добавить дескриптор"), QStringLiteral("Удалить устройство")};
    case IoScannerNode::Descriptor:
        return {QStringLiteral("Удалить дескриптор")};
    case IoScannerNode::Root:
        break;
    }
    return {};
}

void IoScannerModel::leaveDescriptorTabs()
{
    // Pending editor values are committed when the operator leaves the tabs.
    if (m_selected)
        Apply_Descriptor();
}

void IoScannerModel::edIONbrScanner_EnPropertiesChange(bool ticked)
{
    // Only the flag changes here; the image changes only when Apply_IO_Scanner runs.
    m_ed.scannerEn = ticked;
    m_on = ticked;
}

IoScannerNode *IoScannerModel::addDeviceExecute(IoScannerNode *grp)
{
    if (!grp || grp->kind != IoScannerNode::Group)
        return nullptr;
    // New device: type 0, address 255, bus flags from the group; e.g. the port group sets both
    // notLocal and onPort.
    TIODevice rec;
    rec.deviceType = 0;
    rec.deviceAddress = 255;
    rec.notLocal = grp->group >= 1;
    rec.onPort = grp->group == 2;
    IoScannerNode *n = grp->addChild(IoScannerNode::Device, deviceCaption(rec));
    n->rec = rec;
    n->bold = true;
    return n;
}

IoScannerNode *IoScannerModel::AddDescriptorExecute(IoScannerNode *device, QString *refusal)
{
    if (!device || device->kind != IoScannerNode::Device)
        return nullptr;
    // The limit counts descriptors across the whole tree, not just this device.
    const int existing = int(descriptorNodes().size());
    if (existing >= kMaxDescriptors) {
        if (refusal)
            *refusal = kTooManyDescriptors;
        return nullptr;
    }
    TIODevice rec;
    // The number is the current total, e.g. 4 descriptors in the tree give number 4; it does not
    // look at the numbers already in use.
    rec.number = std::uint8_t(existing);
    rec.deviceType = device->rec.deviceType;
    rec.deviceAddress = device->rec.deviceAddress;
    rec.notLocal = device->rec.notLocal;
    rec.onPort = device->rec.onPort;
    rec.dataType = Bit;
    rec.timeOut = 100;
    rec.enabled = true;
    rec.keepLast = true;
    IoScannerNode *n = device->addChild(IoScannerNode::Descriptor, newDescriptorCaption(rec));
    n->rec = rec;
    // Capped at 255; removeNode does not lower m_count.
    m_count = std::min(m_count + 1, 255);
    m_ed.descripts = QString::number(m_count);
    return n;
}

bool IoScannerModel::removeNode(IoScannerNode *node)
{
    IoScannerNode *p = node->parent;
    // The root has no parent and cannot be removed.
    if (!p)
        return false;
    // Walks up from the selection and clears it if the removed node is the selection or any
    // ancestor of it, since erasing frees that whole subtree.
    for (const IoScannerNode *s = m_selected; s; s = s->parent)
        if (s == node) {
            m_selected = nullptr;
            m_page = Page::None;
            break;
        }
    // Erasing the unique_ptr destroys the node and its children, so node must not be used after
    // this.
    p->children.erase(p->children.begin() + node->row());
    return true;
}

bool IoScannerModel::DelDescriptorExecute(IoScannerNode *descriptor, const Ask &ask)
{
    if (!descriptor || descriptor->kind != IoScannerNode::Descriptor)
        return false;
    // A null ask deletes without a question; otherwise only a Yes answer deletes.
    if (ask && !ask(QStringLiteral("Вы действительно хотите удалить данный дескриптор?"), QStringLiteral("Удаление дескриптора")))
        return false;
    return removeNode(descriptor);
}

bool IoScannerModel::DelDeviceExecute(IoScannerNode *device, const Ask &ask)
{
    if (!device || device->kind != IoScannerNode::Device)
        return false;
    if (ask && !ask(QStringLiteral("Вы действительно хотите удалить данное устройство?"), QStringLiteral("Удаление устройства")))
        return false;
    // Removing a device also removes every descriptor under it.
    return removeNode(device);
}
