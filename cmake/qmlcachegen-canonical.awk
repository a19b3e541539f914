# Sorts each run of plain local declarations ("Type rN_M;") that qmlcachegen writes in the order of a hash
# keyed by addresses, so its output is the same from run to run and checkout to checkout. Declarations
# without initialisers may come in any order.
function flush(   i, j, t) {
    for (i = 2; i <= n; i++) {
        t = run[i]
        for (j = i - 1; j >= 1 && run[j] > t; j--)
            run[j + 1] = run[j]
        run[j + 1] = t
    }
    for (i = 1; i <= n; i++)
        print run[i]
    n = 0
}
/^[A-Za-z_][A-Za-z0-9_:<>, ]*[ *&]r[0-9]+_[0-9]+;$/ { run[++n] = $0; next }
{ if (n) flush(); print }
END { if (n) flush() }
