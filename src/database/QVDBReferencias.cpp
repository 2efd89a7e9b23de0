// The fiscal code tables the program carries (CFOP, NCM, CEST): a fresh
// installation must be able to issue a note before the maker's server ever sent
// a file, so the program's own copies go through the same loaders.
#include "database/QVDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

struct ReferenciaPrograma {
    const char *arquivo;
    const char *tabela;
    bool (TDataModulo::*carrega)();
};

const ReferenciaPrograma Referencias[] = {
    {"CFOP.txt", "CFOP", &TDataModulo::ImportaCFOP},
    {"NCMs.txt", "NCM", &TDataModulo::ImportaNCM},
    {"cest.csv", "CEST_ST", &TDataModulo::ImportaCEST},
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

QString TDataModulo::MarcaReferenciaPrograma(const QString &arquivo) const
{
    return QDir(Servicos().localData()).filePath(arquivo + QStringLiteral(".programa"));
}

int TDataModulo::CarregaReferenciasPrograma()
{
    int carregadas = 0;
    const QString pasta = Servicos().localData();
    if (pasta.isEmpty() || !QDir().mkpath(pasta))
        return 0;
    for (const ReferenciaPrograma &r : Referencias) {
        const QString arquivo = QString::fromLatin1(r.arquivo);
        const QString tabela = QString::fromLatin1(r.tabela);
        QFile recurso(QStringLiteral(":/referencia/") + arquivo);
        if (!recurso.open(QIODevice::ReadOnly))
            throw ErroBanco(QStringLiteral("O arquivo %1 não está disponível no programa.").arg(arquivo));
        const QByteArray dados = recurso.readAll();
        const QByteArray hash = QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex();

        // Loaded once from this very copy and the table still has rows: nothing to
        // do (a newer file from the maker's server may have replaced it since).
        bool vazia = true;
        if (ExisteTabela(tabela)) {
            Consulta(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela);
            vazia = Query().campo(QStringLiteral("N")).asInteger() == 0;
            Query().fecha();
        }
        const QString marca = MarcaReferenciaPrograma(arquivo);
        if (!vazia && leArquivo(marca).trimmed() == hash)
            continue;

        gravaArquivo(QDir(pasta).filePath(arquivo), dados);
        if (!(this->*r.carrega)())
            continue;
        gravaArquivo(marca, hash + '\n');
        ++carregadas;
    }
    return carregadas;
}
