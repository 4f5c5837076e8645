// Shared set-up of the render tests: the null window layer with a scripted desktop (or
// the real one), an IO server whose "root" is a temporary folder (or the built demo
// content), ImageMagick for test pictures, and the graphics front opened on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "platform/display/nullwindowsystem.h"
#include "render/display/display.h"
#include "render/display/graphicsinterface.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace RenderTest {

/// Draws a picture with ImageMagick's convert into `output` (folders made); true when it
/// succeeded.
inline bool Convert(const std::string& arguments, const std::string& output) {
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    const std::string command = "convert " + arguments + " '" + output + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[512];
    std::string said;
    while (fgets(buffer, sizeof(buffer), pipe)) said += buffer;
    const int status = pclose(pipe);
    if (status != 0) ADD_FAILURE() << command << ": " << said;
    return status == 0;
}

/// The built demo content beside the test programs (<build>/home).
inline std::filesystem::path ContentHome() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
}

class NullDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto system = std::make_unique<Platform::NullWindowSystem>();
        window = system.get();
        Platform::SetWindowSystem(std::move(system));
        ioServer = IO::IoServer::Create();
        SetRoot(temp.Path().string());
        // No shaders unless a test lists some.
        TestSupport::WriteBytes(temp.File("export_win32/system/shaders/shaders.dic"), "");
    }
    void TearDown() override {
        if (graphics) graphics->Close();
        display = nullptr;
        graphics = nullptr;
        ioServer = nullptr;
        Platform::SetWindowSystem(nullptr);
    }
    void SetRoot(const std::string& folder) {
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + folder).c_str()));
    }
    /// Desktop and monitor of the given size; 1024 by 768 is among the modes when listed.
    void SetDesktop(int32_t width, int32_t height, bool with1024 = true) {
        window->desktop = {width, height, 32};
        window->monitor = {0, 0, width, height};
        window->modes = {{width, height, 32}};
        if (with1024) window->modes.push_back({1024, 768, 32});
    }
    /// The graphics front opened and set up as the graphics feature unit does.
    void OpenGraphics(bool fullScreen) {
        graphics = Graphics::GraphicsInterface::Create();
        graphics->Open();
        display = Graphics::Display::Create();
        display->SetFullscreen(fullScreen);
        display->SetFitToMonitor(true);
        display->SetWindowTitle("Thistlemire");
        display->Open();
    }

    TestSupport::TempDir temp;
    Platform::NullWindowSystem* window = nullptr;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Graphics::GraphicsInterface> graphics;
    RefPtr<Graphics::Display> display;
};

}  // namespace RenderTest
