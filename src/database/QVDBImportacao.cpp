/*
 * Loads semicolon-separated reference files from the local data folder into their database tables.
 * Each loader describes its file in an Importacao (table, statement, options and a line reader),
 * and importa does the shared work: it reads the lines, runs the statement for the accepted ones
 * inside one guarded transaction and reports progress. The readers decide whether a line counts
 * and fit its texts to the columns. The result is false when the file is absent or the accounting
 * firms' load stops early; other failures are thrown after the undo.
 */
#include "database/QVDB.h"

#include "database/QVCSV.h"
#include "platform/core/Texto.h"
#include "platform/sql/ErroBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// One reference file: how its lines become rows of its table.
struct TDataModulo::Importacao {
    // What the reader makes of one line: usar decides whether the statement runs, and detalhe is
    // the text shown with the progress.
    struct Linha {
        bool usar = false;
        TParametros params;
        QString detalhe;
    };
    QString arquivo;
    QString tabela;
    QString titulo;
    // Its named parameters must match the names that le puts into Linha::params.
    QString sql;
    bool cabecalho = false;      // the first line is a header
    bool todasNoProgresso = true; // every line reported (or used lines only)
    bool esvazia = true;         // the table is emptied before the load
    bool cp1252 = false;
    // Pending events get one turn, after the opening progress report and before the first line;
    // they run while the load's transaction is open.
    bool processaEventos = true;
    bool paraNoZero = false;     // an ID of 0 stops the load (accounting firms)
    std::function<Linha(const TQVCSV &, int)> le;
};

namespace {

// Lines count from 1 and columns from 0. A column the line lacks surfaces as EQVCSVIndice, which
// only the CEST reader catches.
QString campo(const TQVCSV &csv, int linha, int coluna, bool troca = false)
{
    QString s;
    csv.Campo(linha, coluna, troca, s);
    return s;
}

// Integer codes: text that is not an integer gives 0.
int inteiro(const QString &s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// A rate of ibpt.csv, whose points were turned into commas: read with the comma
// as decimal separator whatever the machine's regional settings.
Currency aliquota(const QString &s, int linha)
{
    bool ok = false;
    const Currency v = Currency::parse(s, &ok);
    // Blank text is refused on its own account, whatever parse reports for it. The exception is
    // not an ErroBanco, so importa passes it on unchanged; that is why the line number is already
    // in this message.
    if (!ok || s.trimmed().isEmpty())
        throw std::runtime_error(QStringLiteral("'%1' não é um valor numérico válido (linha %2)")
                                     .arg(s)
                                     .arg(linha)
                                     .toStdString());
    return v;
}

} // namespace

bool TDataModulo::importa(const Importacao &imp)
{
    const QString caminho = QDir(Servicos().localData()).filePath(imp.arquivo);
    // Without the file nothing is touched: the table keeps its rows and the caller gets false.
    if (!QFileInfo(caminho).isFile())
        return false;

    TQVCSV csv;
    csv.setAvisos([this](const QString &t) { m_contexto.aviso(t); });
    csv.setLocalLeitura(caminho);
    csv.setDelimitador(QLatin1Char(';'));
    csv.setConverteCP1252ToUTF8(imp.cp1252);
    const int n = csv.Count();

    // Done ahead of the guard, because a table takes rows only once the transaction that created
    // it has ended.
    if (!ExisteTabela(imp.tabela))
        CriaTabelasBase();

    // The whole reload is one piece of work: a load that fails keeps the old
    // rows, and the local copy goes, so that the next start fetches the file again.
    TGuardaTransacao guarda(m_transacao);
    auto desfaz = [&] {
        // The query is closed first, so that no statement is still open on the transaction being
        // rolled back.
        m_query.fecha();
        try {
            guarda.rollback();
        } catch (const ErroBanco &) {
            // The connection may be gone; the load's own error says what failed.
        }
        QFile::remove(caminho);
    };
    // Declared outside the try so that the handler can name the line; it is still 0 when the
    // DELETE itself fails.
    int i = 0;
    try {
        if (imp.esvazia) {
            prepara(m_query, QStringLiteral("DELETE FROM ") + imp.tabela, {});
            m_query.executa();
        }
        progresso(n, 0, imp.titulo, QString());
        if (imp.processaEventos)
            Servicos().processaEventos();

        for (i = imp.cabecalho ? 2 : 1; i <= n; ++i) {
            const Importacao::Linha l = imp.le(csv, i);
            // One refused line gives up the whole load: rows written from earlier lines are rolled
            // back, and the caller sees a warning and false instead of an exception.
            if (imp.paraNoZero && !l.usar) {
                desfaz();
                m_contexto.aviso(QStringLiteral("Falha ao carregar contabilidades."));
                return false;
            }
            if (l.usar) {
                prepara(m_query, imp.sql, l.params);
                m_query.executa();
            }
            if (l.usar || imp.todasNoProgresso)
                progresso(n, i, imp.titulo, l.detalhe);
        }
        // Inside the try, so a commit that fails is undone like a failed line.
        guarda.commit();
    } catch (const ErroBanco &e) {
        desfaz();
        // Same error with the file's line in front; code, routine and command are carried over for
        // callers that examine them.
        throw ErroBanco(QStringLiteral("Falha na linha ") + QString::number(i) + QStringLiteral("\r") + e.mensagem(),
                        e.codigo(), e.rotina(), e.comando());
    } catch (...) {
        desfaz();
        throw;
    }
    return true;
}

bool TDataModulo::ImportaNCM()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("NCMs.txt");
    imp.tabela = QStringLiteral("NCM");
    imp.titulo = QStringLiteral("Atualizando NCMs...");
    // A plain INSERT, which relies on the table having been emptied; a code repeated in the file
    // is inserted again, not updated.
    imp.sql = QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES(:COD, :DESCR)");
    imp.processaEventos = false;
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        // Cut first and measured afterwards: "0101210000" loads as "01012100", while "0101" stays
        // short of 8 and is skipped.
        const QString cod = CortaBytes(campo(csv, i, 0), 8);
        // The whole text, up to the column's width (heading, sub-heading and item together).
        const QString descr = CortaBytes(campo(csv, i, 1), 500);
        l.usar = Texto::TamanhoUTF8(cod) == 8;
        l.params = {{QStringLiteral("COD"), cod}, {QStringLiteral("DESCR"), descr}};
        l.detalhe = descr;
        return l;
    };
    return importa(imp);
}

bool TDataModulo::ImportaIBPT()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("ibpt.csv");
    imp.tabela = QStringLiteral("IBPT");
    imp.titulo = QStringLiteral("Atualizando IBPT...");
    // MATCHING makes a repeated NCM update the earlier row, so the last line in the file wins.
    imp.sql = QStringLiteral(
        "UPDATE OR INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES(:NCM, :DESCR, :FED, :EST) MATCHING (NCM)");
    imp.cabecalho = true;
    imp.todasNoProgresso = false;
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        // Not cut, unlike in ImportaNCM: a code longer than 8 bytes is skipped, not shortened.
        const QString ncm = campo(csv, i, 0);
        const QString descr = CortaBytes(campo(csv, i, 3), 100);
        // The true argument swaps the decimal point, so "13.45" reaches aliquota as "13,45". Both
        // rates are read before the code is judged, so an unreadable rate stops the load even on a
        // line that would be skipped.
        const Currency fed = aliquota(campo(csv, i, 4, true), i);
        const Currency est = aliquota(campo(csv, i, 6, true), i);
        l.usar = Texto::TamanhoUTF8(ncm) == 8;
        l.params = {{QStringLiteral("NCM"), ncm},
                    {QStringLiteral("DESCR"), descr},
                    {QStringLiteral("FED"), fed},
                    {QStringLiteral("EST"), est}};
        l.detalhe = descr;
        return l;
    };
    return importa(imp);
}

bool TDataModulo::ImportaCEST()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("cest.csv");
    imp.tabela = QStringLiteral("CEST_ST");
    imp.titulo = QStringLiteral("Atualizando CEST ST...");
    imp.sql = QStringLiteral(
        "UPDATE OR INSERT INTO CEST_ST (COD, DESCR, NCMS) VALUES(:COD, :DESCR, :NCMS) MATCHING (COD)");
    imp.cabecalho = true;
    imp.todasNoProgresso = false;
    imp.cp1252 = true;
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        const QString cod = CortaBytes(campo(csv, i, 0), 7);
        const QString descr = CortaBytes(campo(csv, i, 1), 100);
        // the NCMs the code covers (a file of two columns has none)
        QString ncms;
        // Only this column is optional. When it is absent ncms stays empty and the row is still
        // loaded; a missing code or description ends the load.
        try {
            ncms = CortaBytes(campo(csv, i, 2), 200);
        } catch (const EQVCSVIndice &) {
        }
        l.usar = Texto::TamanhoUTF8(cod) == 7;
        l.params = {{QStringLiteral("COD"), cod}, {QStringLiteral("DESCR"), descr}, {QStringLiteral("NCMS"), ncms}};
        l.detalhe = descr;
        return l;
    };
    return importa(imp);
}

bool TDataModulo::ImportaANP()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("anp.csv");
    imp.tabela = QStringLiteral("ANP");
    imp.titulo = QStringLiteral("Atualizando ANP...");
    imp.sql = QStringLiteral("UPDATE OR INSERT INTO ANP (COD, DESCR) VALUES(:COD, :DESCR) MATCHING (COD)");
    imp.cabecalho = true;
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        // No line is refused here: a code that is not an integer goes in as 0, and MATCHING folds
        // several of those into one row.
        const int cod = inteiro(campo(csv, i, 0));
        const QString descr = CortaBytes(campo(csv, i, 1), 100);
        l.usar = true;
        l.params = {{QStringLiteral("COD"), cod}, {QStringLiteral("DESCR"), descr}};
        l.detalhe = descr;
        return l;
    };
    return importa(imp);
}

bool TDataModulo::ImportaCBENEF()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("cbenef.txt");
    imp.tabela = QStringLiteral("CBENEF");
    imp.titulo = QStringLiteral("Atualizando CBENEF...");
    imp.sql = QStringLiteral("UPDATE OR INSERT INTO CBENEF (COD, CSTS) VALUES(:COD, :CSTS) MATCHING (COD)");
    imp.cabecalho = true;
    imp.todasNoProgresso = false;
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        const QString cod = CortaBytes(campo(csv, i, 0), 8);
        const QString csts = CortaBytes(campo(csv, i, 1), 22);
        l.usar = Texto::TamanhoUTF8(cod) == 8;
        l.params = {{QStringLiteral("COD"), cod}, {QStringLiteral("CSTS"), csts}};
        // This file gives no description, so the code itself is shown with the progress.
        l.detalhe = cod;
        return l;
    };
    return importa(imp);
}

bool TDataModulo::ImportaCFOP()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("CFOP.txt");
    imp.tabela = QStringLiteral("CFOP");
    imp.titulo = QStringLiteral("Atualizando CFOP...");
    imp.sql = QStringLiteral("UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES(:COD, :DESCR) MATCHING (COD)");
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        const int cod = inteiro(campo(csv, i, 0));
        const QString descr = campo(csv, i, 1);
        l.usar = true;
        l.params = {{QStringLiteral("COD"), cod}, {QStringLiteral("DESCR"), descr}};
        l.detalhe = descr;
        return l;
    };
    return importa(imp);
}

bool TDataModulo::ImportaContabilidades()
{
    Importacao imp;
    imp.arquivo = QStringLiteral("Contabilidade.txt");
    imp.tabela = QStringLiteral("CONTABILIDADES");
    imp.titulo = QStringLiteral("Atualizando CONTABILIDADES...");
    imp.sql = QStringLiteral(
        "UPDATE OR INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES(:ID, :NOME, :EMAIL) MATCHING (ID)");
    // Firms missing from the file keep their rows; those present are updated or added by ID.
    imp.esvazia = false;
    imp.paraNoZero = true;
    imp.le = [](const TQVCSV &csv, int i) {
        Importacao::Linha l;
        const int id = inteiro(campo(csv, i, 0));
        l.usar = id != 0;
        // Returns before columns 1 and 2 are read, so a line without a valid ID may lack them:
        // importa stops the load on it anyway.
        if (!l.usar)
            return l;
        const QString nome = campo(csv, i, 1);
        l.params = {{QStringLiteral("ID"), id}, {QStringLiteral("NOME"), nome},
                    {QStringLiteral("EMAIL"), campo(csv, i, 2)}};
        l.detalhe = nome;
        return l;
    };
    return importa(imp);
}
