// A library the needy stand-in of the import library needs, built where that one does not look for it.
extern "C" __attribute__((visibility("default"))) int FakeImportDependencyAnswer()
{
    return 42;
}
