/*
 * Translates a stored table and column name into the caption shown to the operator, using two
 * constant lookup tables. Instala hands the lookup function to ErroBanco, so Instala has to run
 * before an error message can take its captions from here.
 */
#include "database/NomesCampos.h"

#include "platform/sql/ErroBanco.h"

#include <QHash>

namespace NomesCampos {

QString Nome(const QString &tabela, const QString &coluna)
{
    // a caption that depends on the table first, then the column alone
    static const QHash<QString, QString> porTabela{
        {QStringLiteral("PRODUTOS.CPROD"), QStringLiteral("Código")},
        {QStringLiteral("PRODUTOS.XPROD"), QStringLiteral("Descrição")},
        {QStringLiteral("NF.ID_VENDA"), QStringLiteral("Venda")},
    };
    // Columns that read the same in whatever table they occur. ID_VENDA and XPROD are absent here,
    // so they have a caption only under the tables named above.
    static const QHash<QString, QString> porColuna{
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
        {QStringLiteral("CPF"), QStringLiteral("CPF")},
        {QStringLiteral("IE"), QStringLiteral("Inscrição Estadual")},
        {QStringLiteral("CPROD"), QStringLiteral("Código")},
        {QStringLiteral("CBARRA"), QStringLiteral("Código de Barras")},
        {QStringLiteral("CHAVE"), QStringLiteral("Chave de Acesso")},
        {QStringLiteral("NNF"), QStringLiteral("Número")},
        {QStringLiteral("NCT"), QStringLiteral("Número")},
        {QStringLiteral("NMDF"), QStringLiteral("Número")},
        {QStringLiteral("SERIE"), QStringLiteral("Série")},
        {QStringLiteral("MOD"), QStringLiteral("Modelo")},
        {QStringLiteral("NOME"), QStringLiteral("Nome")},
        {QStringLiteral("DESCR"), QStringLiteral("Descrição")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("LOGIN"), QStringLiteral("Usuário")},
        {QStringLiteral("ID"), QStringLiteral("Código")},
    };
    // The keys are stored in upper case, so both names are raised first: "nf" and "id_venda"
    // become "NF.ID_VENDA" and give "Venda".
    const QString t = tabela.toUpper(), c = coluna.toUpper();
    if (const auto i = porTabela.constFind(t + QLatin1Char('.') + c); i != porTabela.cend())
        return *i;
    // A column missing from both tables yields an empty string.
    return porColuna.value(c);
}

void Instala()
{
    ErroBanco::setNomesCampos(&Nome);
}

} // namespace NomesCampos
