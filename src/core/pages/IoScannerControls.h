#pragma once
#include "pages/ControlSource.h"

#include <vector>

class IoScannerModel;

// The IO Scanner editor beside the descriptor tree as named controls: the three editor pages'
// fields (edIONbr...), the data-length label whose text follows the data type, and the tree,
// hidden while the scanner is off. Input runs the editor's rules: numbers brought into their
// range, Master/Slave addresses as four upper-case hex digits, the scanner switch, and the
// selected record rewritten from the editor after every entry.
class IoScannerControls : public ControlSource {
public:
    explicit IoScannerControls(IoScannerModel &model);

    const PageControl &control(const QString &name) const override;
    bool hasControl(const QString &name) const override;
    const std::map<QString, PageControl> &controls() const override;

    // A number past its field's range is brought into it, one below 0 becomes 0; a text that is
    // no number (or no hex address of up to four digits) is refused and the old text kept.
    QString enter(const QString &name, const QString &text) override;
    void select(const QString &name, int index) override;
    void check(const QString &name, bool on) override;

    // The label beside a field (a check box's own text), untranslated: the window shows it in
    // the translation context "IoScannerPage", the data length's in the core's. Empty for names
    // without a label of their own (the data-length label itself, the tree) and unknown names.
    static QString label(const QString &name);
    // The largest number a numeric field takes (0 for other names).
    static int maximum(const QString &name);

private:
    struct Field;
    static const std::vector<Field> &fields();
    static const Field *find(const QString &name);   // null: no such field
    static const Field &field(const QString &name);   // throws for an unknown name
    void update(const Field &f, PageControl &c) const;
    void applied();

    IoScannerModel &m_model;
    // The controls as the editor holds them, brought up to date when read.
    mutable std::map<QString, PageControl> m_controls;
};
