#include "dfe/ZIDeListaDocumentos.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <QFileInfo>

void TZIDeTextosDocumento::SetXMLOriginal(const QString &xml)
{
    m_documentoAtual = false;
    m_xmlOriginal = ConverteXMLtoUTF8(xml);
    m_xmlAssinado = ZIDeDFeUtil::XmlEstaAssinado(m_xmlOriginal) ? m_xmlOriginal : QString();
}

namespace ListaDocumentos {

QStringView SemBOM(QStringView texto) { return texto.startsWith(QChar(0xFEFF)) ? texto.mid(1) : texto; }

QString ComBarra(const QString &pasta)
{
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

QString NomePelaChave(const QString &chave, const QString &sufixo)
{
    return chave.isEmpty() ? QString() : chave + sufixo;
}

QString NomeArquivoCompleto(const QString &nomeArquivo, const QString &pasta,
                            const std::function<QString()> &nomePadrao,
                            const std::function<QString()> &pastaPadrao)
{
    const QString nome = nomeArquivo.trimmed().isEmpty() ? nomePadrao() : nomeArquivo.trimmed();
    if (nome.contains(QLatin1Char('/')))
        return nome;
    const QString dir = pasta.trimmed();
    return ComBarra(dir.isEmpty() ? pastaPadrao() : dir) + nome;
}

TCaminhoGravacao DividirCaminho(const QString &caminho)
{
    TCaminhoGravacao c;
    if (caminho.endsWith(QLatin1Char('/'))) {
        c.pasta = caminho;
        return c;
    }
    const QFileInfo info(caminho);
    if (!caminho.isEmpty())
        c.nome = info.fileName();
    if (caminho.contains(QLatin1Char('/')))
        c.pasta = info.path();
    return c;
}

QString MensagemNomeParaVarios(int quantidade, const QString &nome, const QString &sigla)
{
    return QStringLiteral("Não é possível gravar %1 %3 no mesmo arquivo \"%2\". Informe apenas a pasta: cada %3 "
                          "será gravado com o nome da sua chave.")
        .arg(quantidade)
        .arg(nome, sigla);
}

TTrecho TrechoAte(QStringView resto, qsizetype fim)
{
    if (fim < 0)
        return {};
    const qsizetype inicio = resto.left(fim).indexOf(QLatin1Char('<'));
    return {inicio > 0 ? inicio : 0, fim};
}

void Percorrer(QStringView texto, const TLocalizador &localizar, const std::function<void(QStringView)> &documento)
{
    QStringView resto = SemBOM(texto);
    for (TTrecho t = localizar(resto); t.fim >= 0; t = localizar(resto)) {
        const QStringView atual = resto.mid(t.inicio, t.fim - t.inicio);
        resto = resto.mid(t.fim).trimmed();
        documento(atual);
    }
}

} // namespace ListaDocumentos
