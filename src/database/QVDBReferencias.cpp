// The fiscal code tables the program carries (CFOP, NCM, CEST): a fresh
// installation must be able to issue a note before the maker's server ever sent
// a file, so the program's own copies go through the same loaders.
#include "database/ReferenciasPrograma.h"

#include "database/QVDB.h"
#include "platform/sql/GuardaTransacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringList>

namespace {

struct ReferenciaPrograma {
    const char *arquivo;
    const char *tabela;
    bool (TDataModulo::*carrega)();
    // What the loader keeps beyond the first version, part of the mark: a table
    // loaded by an older loader is loaded again from the same file.
    const char *carga = "";
};

const ReferenciaPrograma Referencias[] = {
    {"CFOP.txt", "CFOP", &TDataModulo::ImportaCFOP},
    {"NCMs.txt", "NCM", &TDataModulo::ImportaNCM},
    {"cest.csv", "CEST_ST", &TDataModulo::ImportaCEST, "ncms"},
};

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravaArquivo(const QString &caminho, const QByteArray &dados)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
}

} // namespace

QString MarcaReferenciaPrograma(const TDataModulo &dm, const QString &arquivo)
{
    return QDir(dm.Servicos().localData()).filePath(arquivo + QStringLiteral(".programa"));
}

int CarregaReferenciasPrograma(TDataModulo &dm)
{
    const QString pasta = dm.Servicos().localData();
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        return 0;
    // The tables to load and the copy each one gets.
    struct Carga {
        const ReferenciaPrograma *referencia;
        QByteArray dados, hash;
    };
    QList<Carga> cargas;
    for (const ReferenciaPrograma &r : Referencias) {
        const QString arquivo = QString::fromLatin1(r.arquivo);
        const QString tabela = QString::fromLatin1(r.tabela);
        QFile recurso(QStringLiteral(":/referencia/") + arquivo);
        if (!recurso.open(QIODevice::ReadOnly))
            throw ErroBanco(QStringLiteral("O arquivo %1 não está disponível no programa.").arg(arquivo));
        const QByteArray dados = recurso.readAll();
        QByteArray hash = QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex();
        if (*r.carga)
            hash += '+' + QByteArray(r.carga);

        // A table with rows is loaded again only when this terminal loaded it from
        // an older copy of the program: rows that came from elsewhere (the maker's
        // server, another terminal) or from this very copy stay. One row is enough
        // to tell (counting the NCM table at every start would read it whole).
        bool vazia = true;
        if (dm.ExisteTabela(tabela)) {
            dm.Consulta(QStringLiteral("SELECT FIRST 1 1 AS N FROM ") + tabela);
            vazia = dm.Query().eof();
            dm.Query().fecha();
        }
        const QByteArray carregada = leArquivo(MarcaReferenciaPrograma(dm, arquivo)).trimmed();
        if (!vazia && (carregada.isEmpty() || carregada == hash))
            continue;
        cargas.append({&r, dados, hash});
    }
    if (cargas.isEmpty())
        return 0;

    // Every table in one piece of work: a load that fails keeps all the old rows,
    // and nothing is marked, so the next start tries again.
    QStringList carregados;
    {
        TGuardaTransacao guarda(dm.Transacao());
        for (const Carga &c : cargas) {
            const QString arquivo = QString::fromLatin1(c.referencia->arquivo);
            gravaArquivo(QDir(pasta).filePath(arquivo), c.dados);
            if ((dm.*c.referencia->carrega)())
                carregados << arquivo;
        }
        guarda.commit();
    }
    for (const Carga &c : cargas) {
        const QString arquivo = QString::fromLatin1(c.referencia->arquivo);
        if (carregados.contains(arquivo))
            gravaArquivo(MarcaReferenciaPrograma(dm, arquivo), c.hash + '\n');
    }
    return int(carregados.size());
}
