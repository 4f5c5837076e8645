// Kernel services the engine needs of the operating system, over POSIX.
#pragma once
