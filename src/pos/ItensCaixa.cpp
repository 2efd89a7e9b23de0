#include "pos/ItensCaixa.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace ItensCaixa {

namespace {

const char *nomeTipo(Valor::Tipo t)
{
    switch (t) {
    case Valor::Tipo::Inteiro: return "inteiro";
    case Valor::Tipo::Moeda: return "moeda";
    default: return "texto";
    }
}

bool tipoDoNome(const QString &n, Valor::Tipo &t)
{
    if (n == QLatin1String("inteiro"))
        t = Valor::Tipo::Inteiro;
    else if (n == QLatin1String("moeda"))
        t = Valor::Tipo::Moeda;
    else if (n == QLatin1String("texto"))
        t = Valor::Tipo::Texto;
    else
        return false;
    return true;
}

QJsonValue paraJson(const Valor &v, Valor::Tipo t)
{
    if (v.tipo() == Valor::Tipo::Nulo)
        return QJsonValue();
    switch (t) {
    case Valor::Tipo::Inteiro: return QJsonValue(v.asInteger());
    case Valor::Tipo::Moeda: return QJsonValue(v.asCurrency().toPlain(4));
    default: return QJsonValue(v.asString());
    }
}

bool deJson(const QJsonValue &j, Valor::Tipo t, Valor &v)
{
    if (j.isNull()) {
        v = Valor();
        return true;
    }
    switch (t) {
    case Valor::Tipo::Inteiro: {
        if (!j.isDouble())
            return false;
        const double d = j.toDouble();
        if (d != double(int(d)))
            return false;
        v = Valor(int(d));
        return true;
    }
    case Valor::Tipo::Moeda: {
        bool ok = false;
        const Currency c = Currency::parseC(j.toString(), &ok);
        if (!j.isString() || !ok)
            return false;
        v = Valor(c);
        return true;
    }
    default:
        if (!j.isString())
            return false;
        v = Valor(j.toString());
        return true;
    }
}

void falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

} // namespace

QString Arquivo(const QString &pasta)
{
    return pasta + QStringLiteral("/ItensCaixa.db");
}

bool Grava(const TMemDataset &dados, const QString &arquivo, QString *erro)
{
    QJsonArray colunas;
    for (const auto &c : dados.definicao())
        colunas.append(QJsonObject{{QStringLiteral("nome"), c.nome},
                                   {QStringLiteral("tipo"), QString::fromLatin1(nomeTipo(c.tipo))},
                                   {QStringLiteral("escala"), c.escala}});
    QJsonArray linhas;
    const int n = dados.quantidade();
    const auto &def = dados.definicao();
    for (int l = 0; l < n; ++l) {
        QJsonArray linha;
        for (int c = 0; c < def.size(); ++c)
            linha.append(paraJson(dados.valor(l, c), def[c].tipo));
        linhas.append(linha);
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("colunas"), colunas},
                                                       {QStringLiteral("linhas"), linhas}})
                                 .toJson(QJsonDocument::Compact);
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        falha(erro, f.errorString());
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        falha(erro, f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        falha(erro, f.errorString());
        return false;
    }
    return true;
}

bool Le(TMemDataset &dados, const QString &arquivo, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        falha(erro, f.errorString());
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        falha(erro, QStringLiteral("arquivo ilegível"));
        return false;
    }
    const QJsonObject raiz = doc.object();
    TMemDataset novo;
    QList<Valor::Tipo> tipos;
    for (const QJsonValue &c : raiz.value(QStringLiteral("colunas")).toArray()) {
        const QJsonObject o = c.toObject();
        Valor::Tipo t;
        const QString nome = o.value(QStringLiteral("nome")).toString();
        if (nome.isEmpty() || !tipoDoNome(o.value(QStringLiteral("tipo")).toString(), t)) {
            falha(erro, QStringLiteral("coluna inválida"));
            return false;
        }
        novo.adicionaColuna(nome, t, o.value(QStringLiteral("escala")).toInt());
        tipos << t;
    }
    if (tipos.isEmpty()) {
        falha(erro, QStringLiteral("arquivo sem colunas"));
        return false;
    }
    for (const QJsonValue &l : raiz.value(QStringLiteral("linhas")).toArray()) {
        const QJsonArray linha = l.toArray();
        if (linha.size() != tipos.size()) {
            falha(erro, QStringLiteral("linha com colunas a mais ou a menos"));
            return false;
        }
        novo.adiciona();
        for (int c = 0; c < tipos.size(); ++c) {
            Valor v;
            if (!deJson(linha[c], tipos[c], v)) {
                falha(erro, QStringLiteral("valor inválido na coluna ") + novo.definicao()[c].nome);
                return false;
            }
            novo.setCampo(novo.definicao()[c].nome, v);
        }
    }
    dados = novo;
    return true;
}

} // namespace ItensCaixa
