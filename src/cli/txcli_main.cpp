#include <cstdio>

int main() {
    std::puts("txcli: no verbs yet");
    return 2;
}
