/*
 * Registers the class with the factory as a singleton; destruction releases the slot only if this
 * instance holds it.
 */
#include "screens/interfacemanager.h"

VANTRIS_IMPLEMENT_CLASS(InterfaceManager, "IFMA", QuarvelWorldInterfaceManager)
VANTRIS_IMPLEMENT_SINGLETON(InterfaceManager)

InterfaceManager::InterfaceManager() { VANTRIS_CONSTRUCT_SINGLETON }

InterfaceManager::~InterfaceManager() {
    if (singleton_ == this) {
        VANTRIS_DESTRUCT_SINGLETON
    }
}
