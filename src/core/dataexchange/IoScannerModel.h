#pragma once
#include "config/TDataw.h"
#include "service/ModuleTypes.h"
#include "dataexchange/DataLogTable.h"
#include "dataexchange/IoScannerTypes.h"
#include "dataexchange/UsageMap.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A node of TV_IO_Scanner. Device and descriptor nodes carry a record.
struct IoScannerNode {
    enum Kind { Root = 0, Group = 1, Device = 2, Descriptor = 3 };
    Kind kind = Root;
    QString caption;
    bool bold = false;
    int group = -1;   // group nodes: 0 local, 1 system bus, 2 port
    TIODevice rec;
    IoScannerNode *parent = nullptr;
    std::vector<std::unique_ptr<IoScannerNode>> children;

    int row() const;   // position under the parent
    IoScannerNode *addChild(Kind k, const QString &text);
};

// The editor pages beside the tree, as the view's controls hold them.
struct IoScannerEditor {
    // "IO Scanner"
    bool scannerEn = false;   // edIONbrScanner_En
    QString descripts;        // edIONbrDescripts (read-only)
    QString repeatOnErr;      // edIONbrRepeatOnErr
    QString comment;          // edIONbrComment
    // "Устройство"
    int deviceId = 0;         // edIONbrDeviceID: device type code, -1 = nothing selected
    QString slaveAdr;         // edIONbrSlaveAdr
    // "Дескриптор"
    QString timeOut;          // edIONbrTimeOut
    int dataType = 0;         // edIONbrDataType item index, -1 = nothing selected
    QString masterRef;        // edIONbrMasterRef (hex)
    QString slaveRef;         // edIONbrSlaveRef (hex)
    QString dataLength;       // edIONbrDataLength
    bool descriptDis = false; // edIONbrDescript_Dis: ticked = processing on
    int priory = 0;           // edIONbrPriory: "Низкий", "Высокий"
    int en = 0;               // edIONbrEn: read + 2 × write
    bool alternative = false; // edIONbrAlternative
    bool holdLast = false;    // edIONbrHoldLast: ticked = zero the value on a failed source
    int log = 0;              // edIONbrLog: by time + 2 × by change
};

// The IO Scanner page: descriptor tree, editor, data-log grid and usage map.
class IoScannerModel {
public:
    enum class Page { None, Scanner, Device, Descriptor };   // TS_Tree_IOScanner, TS_Tree_Device, TS_Tree_Descriptor
    // A Yes/No question (text, caption) the window turns into a box; true = Yes.
    using Ask = std::function<bool(const QString &text, const QString &caption)>;

    static const QString kApplyError;        // "Ошибка при заполнение IO_Scanner"
    static const QString kTooManyDescriptors;

    IoScannerModel();

    void Refresh_IO_Scanner(TDataw &image, ModuleType moduleType);
    void Apply_IO_Scanner(TDataw &image);    // throws WgError(kApplyError)
    void AddChild_IO_Scann(const TIODevice &rec);
    void Refresh_Descriptor(const TIODevice &rec);
    void Apply_Descriptor();
    void Event_Apply_Descriptor();
    void Table_Data_Log_filling();
    void rebuildUsageMap(TDataw &image, ModuleType moduleType);   // "Обновить" of the usage grid

    void TV_IO_ScannerChange(IoScannerNode *node);
    // Right button on a node: selects it and returns the menu items (empty: no menu).
    QStringList TV_IO_ScannerMouseDown(IoScannerNode *node);
    void leaveDescriptorTabs();
    void edIONbrScanner_EnPropertiesChange(bool ticked);

    IoScannerNode *addDeviceExecute(IoScannerNode *group);
    // The new descriptor node, or nullptr with *refusal set (the tree already holds 112).
    IoScannerNode *AddDescriptorExecute(IoScannerNode *device, QString *refusal = nullptr);
    bool DelDescriptorExecute(IoScannerNode *descriptor, const Ask &ask);
    bool DelDeviceExecute(IoScannerNode *device, const Ask &ask);

    // Data-log grid validators for the selected descriptor.
    std::optional<QString> validateLogPeriod(int row, const QString &entry);
    std::optional<QString> validateLogChange(int row, const QString &entry);

    IoScannerNode *root() { return m_root.get(); }
    const IoScannerNode *root() const { return m_root.get(); }
    IoScannerNode *group(int g) { return m_root->children[std::size_t(g)].get(); }
    IoScannerNode *selected() { return m_selected; }
    Page page() const { return m_page; }
    bool treeVisible() const { return m_on; }
    bool scannerOn() const { return m_on; }
    int count() const { return m_count; }
    int repeats() const { return m_repeats; }
    QString comment() const { return m_comment; }
    const std::vector<TIODevice> &descriptors() const { return m_list; }   // as read by the last show
    std::vector<const IoScannerNode *> descriptorNodes() const;            // tree (storage) order
    IoScannerEditor &editor() { return m_ed; }
    const IoScannerEditor &editor() const { return m_ed; }
    DataLogTable &dataLog() { return m_log; }
    const DataLogTable &dataLog() const { return m_log; }
    const UsageMap &usageMap() const { return m_map; }

private:
    void resetTree();
    void readHeader(const TDataw &image);
    void readDescriptors(TDataw &image);
    TIODevice *selectedRecord();
    bool removeNode(IoScannerNode *node);

    std::unique_ptr<IoScannerNode> m_root;
    IoScannerNode *m_selected = nullptr;
    Page m_page = Page::None;
    bool m_on = false;
    int m_count = 0;
    int m_repeats = 0;
    QString m_comment;
    std::vector<TIODevice> m_list;
    IoScannerEditor m_ed;
    DataLogTable m_log;
    UsageMap m_map;
    bool m_showing = false;
    bool m_detailed = false;
};
