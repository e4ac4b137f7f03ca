// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Qt's file dialog remembers its last folder and history in a settings file
// (~/.config/QtProject.conf). Set up as the program sets itself up, that file
// goes into the private runtime folder and HOME stays as it was.
#include "app/dialoge.h"
#include "app/spurlos.h"
#include "programm_lauf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using testhelfer::Lauf;

QTemporaryDir *home = nullptr;
Laufzeitordner *laufzeit = nullptr;

} // namespace

class TestSpurlosDialog : public QObject
{
    Q_OBJECT

private slots:
    void dateidialog_schreibt_nicht_ins_home()
    {
        QVERIFY(!laufzeit->pfad().isEmpty());
        QVERIFY(QDir(home->path()).mkpath(QStringLiteral("Downloads")));
        const QStringList vorher = Lauf::inhalt(home->path());

        // The browser's own save dialog, answered by typing a name.
        QTimer::singleShot(300, [] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->selectFile(QStringLiteral("datei.bin"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString gewaehlt = dialoge::datei_speichern(nullptr, QStringLiteral("Speichern"),
                                                          home->path() + QStringLiteral("/Downloads/datei.bin"));
        QCOMPARE(gewaehlt, home->path() + QStringLiteral("/Downloads/datei.bin"));

        QCOMPARE(Lauf::inhalt(home->path()), vorher);
        // The dialog did keep its state: in the runtime folder.
        QVERIFY2(Lauf::inhalt(laufzeit->pfad()).join(QLatin1Char(' ')).contains(QStringLiteral("QtProject")),
                 qPrintable(Lauf::inhalt(laufzeit->pfad()).join(QLatin1Char(' '))));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir h(QDir::tempPath() + QStringLiteral("/nk_dialog_XXXXXX"));
    home = &h;
    qputenv("HOME", QFile::encodeName(h.path()));
    // What the settings of the environment would point below HOME otherwise.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");
    Laufzeitordner ordner;
    laufzeit = &ordner;
    spurlos_einrichten(ordner.pfad());
    QApplication app(argc, argv);
    TestSpurlosDialog t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_spurlos_dialog.moc"
