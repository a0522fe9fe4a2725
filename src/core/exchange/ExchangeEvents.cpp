#include "exchange/ExchangeEvents.h"

ExchangeEvents::ExchangeEvents(QObject *parent) : QObject(parent)
{
    // Queued connections copy the arguments, so the types must be known to the meta-type system.
    qRegisterMetaType<RequestOutcome>();
    qRegisterMetaType<RequestKind>();
}
