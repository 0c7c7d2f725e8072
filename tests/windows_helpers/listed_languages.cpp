// A program whose version resource lists three languages, the first twice
// (listed_languages.rc): for the test of what cmake/msi.py reads of it.
int main()
{
    return 0;
}
