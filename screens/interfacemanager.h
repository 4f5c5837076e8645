// InterfaceManager: the interface manager the program creates from the blueprints. It is
// found as "InterfaceManager" by the scripts, properties and managers, and as its base
// class by the level switch.
#pragma once

#include "foundation/core/singleton.h"
#include "screens/quarvelworldinterfacemanager.h"

class InterfaceManager : public QuarvelWorldInterfaceManager {
    VANTRIS_DECLARE_CLASS(InterfaceManager)
    VANTRIS_DECLARE_SINGLETON(InterfaceManager)
public:
    InterfaceManager();
    ~InterfaceManager() override;
};

VANTRIS_REGISTER_CLASS(InterfaceManager);
