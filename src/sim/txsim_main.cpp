#include <cstdio>

int main() {
    std::puts("txsim: not built yet");
    return 2;
}
