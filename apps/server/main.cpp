#include <cstdio>
int main() {
    std::fprintf(stderr, "reedwater-server: not built yet\n");
    return 1;
}
