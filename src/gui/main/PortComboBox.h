#pragma once
#include <QComboBox>

#include <functional>

// `cbSelectPort`: the enumerated ports, editable for a device path or "tcp://host:port";
// the list is enumerated again each time it drops down, so a replugged adapter reappears.
class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortComboBox(QWidget *parent = nullptr) : QComboBox(parent) {}
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};
