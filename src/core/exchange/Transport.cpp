#include "exchange/Transport.h"

std::unique_ptr<Transport> makeTransport(const QString &)
{
    return nullptr;
}

bool EnumComPorts(QStringList &list)
{
    list.clear();
    return false;
}

int ExtractPortNumber(const QString &)
{
    return 0;
}

QString serialDevicePath(const QString &portName)
{
    return portName;
}
