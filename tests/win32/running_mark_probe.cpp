// Waits up to 30 s until the mark a running Stowbin leaves is there
// ("held") or gone ("gone"), looked for by its name as the installer looks.
//
//     running_mark_probe held|gone
#include <windows.h>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view wanted = argc == 2 ? argv[1] : "";
    if (wanted != "held" && wanted != "gone") {
        std::fputs("usage: running_mark_probe held|gone\n", stderr);
        return 2;
    }
    for (int i = 0; i < 300; ++i) {
        HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\StowbinRunning");
        if (mark != nullptr) CloseHandle(mark);
        if ((mark != nullptr) == (wanted == "held")) return 0;
        Sleep(100);
    }
    std::fprintf(stderr, "running_mark_probe: the mark is not %.*s\n",
                 static_cast<int>(wanted.size()), wanted.data());
    return 1;
}
