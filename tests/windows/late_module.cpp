#include <windows.h>

// A module of the tests' own, which a test puts in place only after a first binding failed.
extern "C" __declspec(dllexport) int WINAPI TovalenAddOne(int value) {
    return value + 1;
}
