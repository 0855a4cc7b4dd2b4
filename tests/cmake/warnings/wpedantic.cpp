// -Wpedantic: an array of no elements is not ISO C++.
struct Empty {
    int items[0];
};
