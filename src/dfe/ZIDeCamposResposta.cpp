#include "dfe/ZIDeCamposResposta.h"

TCamposResposta::TCamposResposta() = default;
TCamposResposta::TCamposResposta(const TCamposResposta &) = default;
TCamposResposta &TCamposResposta::operator=(const TCamposResposta &) = default;
TCamposResposta::~TCamposResposta() = default;

void TCamposResposta::LimparResposta(TZIDeTipoAmbiente ambiente, int uf)
{
    versao.clear();
    tpAmb = ambiente;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cUF = uf;
    dhRecbto = {};
}

QString TCamposResposta::MsgLogRecebimento() const
{
    return DFeWSApoio::Formatar(
        QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: "
                       "%s \r\nStatus Descrição: %s \r\nUF: %s \r\nRecebimento: %s \r\n"),
        {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo,
         ZIDeDFeUtil::SiglaDoCodigoUF(cUF), DFeWSApoio::DataHoraBR(dhRecbto)});
}

QString DFeWSApoio::VersaoDuasCasas(double versao) { return QString::number(versao, 'f', 2); }
