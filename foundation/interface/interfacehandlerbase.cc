/*
 * Registers InterfaceHandlerBase's runtime type and gives it default construction and destruction;
 * the names start empty.
 */
#include "foundation/interface/interfacehandlerbase.h"

VANTRIS_IMPLEMENT_CLASS(Interface::InterfaceHandlerBase, "IFHB", Messaging::Handler)

namespace Interface {

InterfaceHandlerBase::InterfaceHandlerBase() = default;

InterfaceHandlerBase::~InterfaceHandlerBase() = default;

}  // namespace Interface
