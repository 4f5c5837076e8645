/*
 * Registers MessageManager as a singleton over MessageManagerBase; it adds no behaviour of its
 * own.
 */
#include "screens/messages/messagemanager.h"

VANTRIS_IMPLEMENT_CLASS(MessageManager, "MESM", MessageManagerBase)
VANTRIS_IMPLEMENT_SINGLETON(MessageManager)

MessageManager::MessageManager() { VANTRIS_CONSTRUCT_SINGLETON }

MessageManager::~MessageManager() { VANTRIS_DESTRUCT_SINGLETON }
