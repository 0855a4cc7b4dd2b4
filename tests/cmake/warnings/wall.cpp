// -Wall: a variable set and never used.
int answer()
{
    int unused = 1;
    return 42;
}
