#pragma once

#include <QObject>
#include <QString>

namespace vorpix {

// Base of the long-lived managers the start function creates with the application
// object as parent. They live until the application object is destroyed.
class Manager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Manager() override = default;

public Q_SLOTS:
    virtual void initialize() = 0;
    virtual void shutdown() {}

public:
    virtual QString name() const = 0;
};

} // namespace vorpix
