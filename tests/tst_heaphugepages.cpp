#include "platform/HeapHugePages.h"

#include <QTest>
#include <cstdlib>

// The second start of the program: the C library has read its setting, and
// the programs this one starts (scripts, an editor) get back the user's
// environment as it was before the first start added to it.
class HeapHugePagesTest : public QObject {
    Q_OBJECT

private slots:
    void secondStartGivesTheEnvironmentBack_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("wasSet");
        QTest::addColumn<QByteArray>("restored");
        QTest::newRow("none") << QByteArray("-") << false << QByteArray();
        QTest::newRow("empty") << QByteArray("") << true << QByteArray("");
        QTest::newRow("other settings")
            << QByteArray("glibc.malloc.check=0:glibc.malloc.arena_max=2") << true
            << QByteArray("glibc.malloc.check=0:glibc.malloc.arena_max=2");
    }
    void secondStartGivesTheEnvironmentBack() {
        QFETCH(QByteArray, before);
        QFETCH(bool, wasSet);
        QFETCH(QByteArray, restored);
        qputenv("FOLIVANT_TUNABLES_BEFORE", before);
        qputenv("GLIBC_TUNABLES", before.isEmpty() || before == "-"
                                      ? QByteArray("glibc.malloc.hugetlb=1")
                                      : before + ":glibc.malloc.hugetlb=1");
        char name[] = "tst_heaphugepages";
        char* argv[] = {name, nullptr};
        UseHugePagesForHeap(argv);
        QVERIFY(!qEnvironmentVariableIsSet("FOLIVANT_TUNABLES_BEFORE"));
        QCOMPARE(qEnvironmentVariableIsSet("GLIBC_TUNABLES"), wasSet);
        QCOMPARE(qgetenv("GLIBC_TUNABLES"), restored);
    }
};

QTEST_GUILESS_MAIN(HeapHugePagesTest)
#include "tst_heaphugepages.moc"
