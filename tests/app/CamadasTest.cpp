// The libraries of src/ include only what the dependency page allows them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Which libraries of src/ a library's sources may include from (src/DEPENDENCIES.md).
// A library is a folder of src/, or a sub-folder built as a library of its own: the
// platform's parts, the framework's print base (dfe/print) and the MDF-e printouts
// (mdfe/print). The back office uses the point of sale's data classes (sales, cash
// openings, installments); the fiscal library fills in the interfaces the point of
// sale declares for issuing (pos/ServicosFiscaisVenda.h). The transport documents
// take the set-up every fiscal component shares from the fiscal library. Every
// library above the platform may use any part of it (see semWidgets for the one
// exception); the platform's parts use only those named here.
const QHash<QString, QStringList> &permitidas()
{
    static const QString core = QStringLiteral("platform/core");
    static const QHash<QString, QStringList> p{
        {core, {}},
        {QStringLiteral("platform/os"), {core}},
        {QStringLiteral("platform/gui"), {core}},
        {QStringLiteral("platform/crypt"), {core}},
        {QStringLiteral("platform/net"), {core}},
        {QStringLiteral("platform/certstore"), {core}},
        {QStringLiteral("platform/sql"), {core}},
        {QStringLiteral("platform/scale"), {core}},
        {QStringLiteral("platform/posprinter"), {core}},
        {QStringLiteral("platform/report"), {core, QStringLiteral("platform/gui")}},
        {QStringLiteral("database"), {}},
        {QStringLiteral("dfe"), {}},
        {QStringLiteral("dfe/print"), {QStringLiteral("dfe")}},
        {QStringLiteral("nfe"), {QStringLiteral("dfe"), QStringLiteral("dfe/print")}},
        {QStringLiteral("cte"), {QStringLiteral("dfe"), QStringLiteral("dfe/print")}},
        {QStringLiteral("mdfe"), {QStringLiteral("dfe")}},
        {QStringLiteral("mdfe/print"), {QStringLiteral("dfe"), QStringLiteral("dfe/print"), QStringLiteral("mdfe")}},
        {QStringLiteral("app"), {QStringLiteral("database")}},
        {QStringLiteral("masterdata"), {QStringLiteral("database"), QStringLiteral("app")}},
        {QStringLiteral("pos"), {QStringLiteral("database"), QStringLiteral("app"), QStringLiteral("masterdata")}},
        {QStringLiteral("backoffice"),
         {QStringLiteral("database"), QStringLiteral("app"), QStringLiteral("masterdata"), QStringLiteral("pos")}},
        {QStringLiteral("fiscal"),
         {QStringLiteral("database"), QStringLiteral("app"), QStringLiteral("masterdata"), QStringLiteral("pos"),
          QStringLiteral("dfe"), QStringLiteral("dfe/print"), QStringLiteral("nfe")}},
        {QStringLiteral("transport"),
         {QStringLiteral("database"), QStringLiteral("app"), QStringLiteral("masterdata"), QStringLiteral("dfe"),
          QStringLiteral("dfe/print"), QStringLiteral("cte"), QStringLiteral("mdfe"), QStringLiteral("mdfe/print"),
          QStringLiteral("fiscal")}},
    };
    return p;
}

// Libraries that show nothing themselves: no widget header, and not the platform's
// widget part (the dialog service).
const QSet<QString> &semWidgets()
{
    static const QSet<QString> s{QStringLiteral("platform/core"), QStringLiteral("database"), QStringLiteral("dfe"),
                                 QStringLiteral("dfe/print"),     QStringLiteral("nfe"),      QStringLiteral("cte"),
                                 QStringLiteral("mdfe"),          QStringLiteral("mdfe/print")};
    return s;
}

struct Inclusao {
    QString arquivo; // relative to src/
    int linha;
    QString alvo;    // the included path as written
    bool sistema;    // <...>
};

QList<Inclusao> inclusoes(const QString &raiz)
{
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
    QList<Inclusao> r;
    QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        while (!f.atEnd()) {
            const QString linha = QString::fromUtf8(f.readLine());
            ++n;
            const auto m = re.match(linha);
            if (m.hasMatch())
                r.append({QDir(raiz).relativeFilePath(caminho), n, m.captured(2), m.captured(1) == u"<"});
        }
    }
    return r;
}

// The library a path below src/ belongs to (see permitidas).
QString biblioteca(const QString &caminho)
{
    const QString pasta = caminho.section(QLatin1Char('/'), 0, 0);
    if (caminho.count(QLatin1Char('/')) < 2)
        return pasta;
    const QString sub = caminho.section(QLatin1Char('/'), 0, 1);
    if (pasta == QLatin1String("platform") || sub == QLatin1String("dfe/print") || sub == QLatin1String("mdfe/print"))
        return sub;
    return pasta;
}

// The violations of the rules in the sources under `raiz`, one line each.
QStringList violacoes(const QString &raiz)
{
    static const QRegularExpression widget(
        QStringLiteral("^(QtWidgets|QWidget|QDialog|QComboBox|QLabel|QLineEdit|QPushButton|QTableView|QMessageBox|"
                       "QApplication|QMainWindow|QCheckBox|QSpinBox|QGroupBox)(/.*)?$"));
    QStringList r;
    for (const Inclusao &i : inclusoes(raiz)) {
        const QString de = biblioteca(i.arquivo);
        if (!permitidas().contains(de))
            continue; // main.cpp links everything
        const QString onde = QStringLiteral("%1:%2: %3").arg(i.arquivo).arg(i.linha).arg(i.alvo);
        if (i.sistema) {
            if (semWidgets().contains(de) && widget.match(i.alvo).hasMatch())
                r << onde + QStringLiteral(" (widgets)");
            continue;
        }
        if (!i.alvo.contains(QLatin1Char('/')))
            continue; // a header of the same folder
        const QString para = biblioteca(i.alvo);
        if (!permitidas().contains(para))
            continue; // not a library of src/
        const bool plataformaVistaDeCima =
            para.startsWith(QLatin1String("platform/")) && !de.startsWith(QLatin1String("platform/"));
        if (plataformaVistaDeCima && para == QLatin1String("platform/gui") && semWidgets().contains(de))
            r << onde + QStringLiteral(" (widgets)");
        else if (para != de && !plataformaVistaDeCima && !permitidas().value(de).contains(para))
            r << onde + QStringLiteral(" (%1 não usa %2)").arg(de, para);
        else if (para != de && i.alvo.endsWith(QLatin1String("Interno.h")))
            r << onde + QStringLiteral(" (cabeçalho interno de %1)").arg(para);
    }
    return r;
}

void escreve(const QString &arquivo, const QByteArray &texto)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

} // namespace

TEST(Camadas, TheProgramsLibrariesIncludeOnlyWhatTheyMayUse)
{
    const QString raiz = QStringLiteral(TROVEX_FONTES);
    ASSERT_TRUE(QFileInfo::exists(raiz + QStringLiteral("/DEPENDENCIES.md"))) << raiz.toStdString();
    const QStringList v = violacoes(raiz);
    EXPECT_TRUE(v.isEmpty()) << v.join(QLatin1Char('\n')).toStdString();
}

// The check itself: a higher library's header, another library's internal header
// and a widget in a library without screens are each found; what is allowed is not.
TEST(Camadas, TheCheckFindsEachKindOfViolation)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString r = pasta.path();
    escreve(r + QStringLiteral("/database/A.cpp"), "#include \"app/QVBase.h\"\n#include \"database/QVDB.h\"\n");
    escreve(r + QStringLiteral("/pos/B.cpp"), "#include \"masterdata/FooInterno.h\"\n#include \"masterdata/libClientes.h\"\n");
    escreve(r + QStringLiteral("/nfe/C.h"), "#include <QComboBox>\n#include <QString>\n#include \"dfe/X.h\"\n");
    escreve(r + QStringLiteral("/backoffice/D.cpp"), "  #  include \"pos/libVendas.h\"\n#include \"fiscal/libFiscal.h\"\n");
    // The sub-libraries: the framework below its print base, the MDF-e below its
    // printouts, the platform's parts among themselves and its widget part.
    escreve(r + QStringLiteral("/dfe/E.cpp"), "#include \"dfe/print/ZIDeDFeReport.h\"\n#include \"dfe/F.h\"\n");
    escreve(r + QStringLiteral("/mdfe/component/F.cpp"),
            "#include \"mdfe/print/ZIDeMDFeDAMDFeRL.h\"\n#include \"dfe/print/ZIDeDFeReport.h\"\n");
    escreve(r + QStringLiteral("/mdfe/print/G.cpp"), "#include \"mdfe/G.h\"\n#include \"dfe/print/ZIDeDFeReport.h\"\n");
    escreve(r + QStringLiteral("/platform/core/H.cpp"), "#include \"platform/gui/Dialogos.h\"\n");
    escreve(r + QStringLiteral("/platform/report/I.cpp"), "#include \"platform/gui/Dialogos.h\"\n");
    escreve(r + QStringLiteral("/cte/J.cpp"), "#include \"platform/gui/Dialogos.h\"\n#include \"platform/report/R.h\"\n");
    escreve(r + QStringLiteral("/transport/K.cpp"), "#include \"mdfe/print/ZIDeMDFeDAMDFeRL.h\"\n");
    QStringList v = violacoes(r);
    v.sort();
    const QStringList esperadas{
        QStringLiteral("backoffice/D.cpp:2: fiscal/libFiscal.h (backoffice não usa fiscal)"),
        QStringLiteral("cte/J.cpp:1: platform/gui/Dialogos.h (widgets)"),
        QStringLiteral("database/A.cpp:1: app/QVBase.h (database não usa app)"),
        QStringLiteral("dfe/E.cpp:1: dfe/print/ZIDeDFeReport.h (dfe não usa dfe/print)"),
        QStringLiteral("mdfe/component/F.cpp:1: mdfe/print/ZIDeMDFeDAMDFeRL.h (mdfe não usa mdfe/print)"),
        QStringLiteral("mdfe/component/F.cpp:2: dfe/print/ZIDeDFeReport.h (mdfe não usa dfe/print)"),
        QStringLiteral("nfe/C.h:1: QComboBox (widgets)"),
        QStringLiteral("platform/core/H.cpp:1: platform/gui/Dialogos.h (platform/core não usa platform/gui)"),
        QStringLiteral("pos/B.cpp:1: masterdata/FooInterno.h (cabeçalho interno de masterdata)"),
    };
    EXPECT_EQ(v, esperadas);
}
