/*
 * Builds this game's views: it registers its main menu and play screen first, lets the base class
 * add the common screens, and registers the credits last.
 */
#include "screens/quarvelworldinterfacemanager.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorldInterfaceManager, "WINM", InterfaceManagerBase)

QuarvelWorldInterfaceManager::QuarvelWorldInterfaceManager() = default;

QuarvelWorldInterfaceManager::~QuarvelWorldInterfaceManager() = default;

void QuarvelWorldInterfaceManager::CreateViews() {
    RegisterView(MainMenu, CreateView("BaseMainMenuView", "mainmenu.xml"));
    RegisterView(PlayScreen, CreateView("QuarvelWorldPlayScreenView", "playscreen.xml"));
    InterfaceManagerBase::CreateViews();
    RegisterView(Credits, CreateView("BaseCreditsView", "credits.xml"));
}
