/*
 * Works out the folders in which a fiscal-document component keeps its files, and creates them on
 * disk as they are asked for. The public path methods choose a base folder and a literal, then
 * pass through MontarPath, which appends one subfolder per active level (CNPJ, IE, model, date,
 * literal). Empty base paths are filled in beside the executable on first read and stored back in
 * the fields, so even reading, copying or saving these settings can change the object. Missing
 * CNPJ and model values are taken from the owning component. The same switches and paths are
 * copied between objects and kept in the component's section of an ini file.
 */
#include "dfe/ZIDeDFeConfiguracoes.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeIni.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/ssl/ZIDeDFeSSL.h"

#include <QCoreApplication>
#include <QDir>

#include <vector>

namespace {

// Adds the final slash only when there is text without one. An empty path stays empty, because a
// lone "/" would mean the root of the disk.
QString comBarra(QString p)
{
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString pastaPrograma() { return comBarra(QCoreApplication::applicationDirPath()); }

// Keeps the ASCII digits alone, so a masked "12.345.678/0001-95" becomes "12345678000195". The
// slash in the mask would otherwise split the name into two folders.
QString digitos(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// Puts exactly one separator between the two pieces and none after the last: "/a" or "/a/" with
// "b" both give "/a/b". An empty part therefore leaves just the path with a final slash.
QString adiciona(const QString &caminho, const QString &parte) { return comBarra(caminho) + parte; }

} // namespace

QString TagOrdenacaoPathNome(TTagOrdenacaoPath v)
{
    switch (v) {
    case TTagOrdenacaoPath::opNenhum: return QStringLiteral("(nenhum)");
    case TTagOrdenacaoPath::opCNPJ: return QStringLiteral("CNPJ");
    case TTagOrdenacaoPath::opModelo: return QStringLiteral("Modelo");
    case TTagOrdenacaoPath::opData: return QStringLiteral("Data");
    case TTagOrdenacaoPath::opLiteral: return QStringLiteral("Literal");
    case TTagOrdenacaoPath::opIE: return QString();
    }
    return QString();
}

// The list owns the item through a unique_ptr, so the returned pointer stays good while further
// items are added. The caller fills it in and must not delete it.
TOrdenacaoPathItem *TOrdenacaoPath::New()
{
    m_itens.push_back(std::make_unique<TOrdenacaoPathItem>());
    return m_itens.back().get();
}

// Takes the field by reference and writes the result back, so the default is worked out once and
// later reads return the stored text. With the program in "/app" and the suffix "Docs", an empty
// field becomes "/app/Docs/"; a value already set is trimmed and given its final slash.
QString TArquivosConf::basePadrao(QString &valor, const QString &sufixo)
{
    if (valor.isEmpty())
        valor = pastaPrograma() + sufixo;
    valor = comBarra(valor.trimmed());
    return valor;
}

QString TArquivosConf::PathSalvar() { return basePadrao(m_pathSalvar, QStringLiteral("Docs")); }
QString TArquivosConf::PathSchemas() { return basePadrao(m_pathSchemas, QStringLiteral("Schemas")); }

// The default name is built from the resource name at the first read and kept from then on. The
// file need not exist: the web-service settings fall back to the built-in table when they can't
// read it.
QString TArquivosConf::IniServicos()
{
    if (m_iniServicos.isEmpty())
        m_iniServicos = pastaPrograma() + m_config->WebServices().NomeRecurso() + QStringLiteral(".ini");
    return m_iniServicos;
}

// Together with setSepararPorDia this keeps one rule: a day level exists only below a month level.
// Turning the month off turns the day off too.
void TArquivosConf::setSepararPorMes(bool v)
{
    m_mes = v;
    if (!v)
        m_dia = false;
}

// Turning the day on brings the month with it, since MontarPath reaches the day only inside the
// month branch. Turning it off leaves the month as it was.
void TArquivosConf::setSepararPorDia(bool v)
{
    m_dia = v;
    if (v)
        m_mes = true;
}

// Starts from the given base, or PathSalvar when it is empty, and appends the levels in order; a
// level with no value to show leaves the path unchanged or merely ends it with a slash. With base
// "/d", CNPJ digits "123", year, month and day on, and 5 March 2024, the result is
// "/d/123/2024/03/05". The folder is created before returning, so a mere query leaves folders on
// disk.
QString TArquivosConf::MontarPath(const QString &base, const QString &literal, const QString &cnpj,
                                  const QString &ie, const QDateTime &data, const QString &modelo)
{
    QString caminho = base.isEmpty() ? PathSalvar() : base;
    // An order the program gave is used as given. Without one, the levels follow the
    // switches as they are now: the order is worked out on each call and not kept, so
    // a switch changed later on the same component takes effect.
    std::vector<TTagOrdenacaoPath> niveis;
    if (m_ordenacao.Count() > 0) {
        for (int i = 0; i < m_ordenacao.Count(); ++i)
            niveis.push_back(m_ordenacao.GetItem(i)->Item);
    } else {
        if (m_cnpj)
            niveis.push_back(TTagOrdenacaoPath::opCNPJ);
        if (m_ie)
            niveis.push_back(TTagOrdenacaoPath::opIE);
        if (m_modelo)
            niveis.push_back(TTagOrdenacaoPath::opModelo);
        if (m_ano || m_mes || m_dia)
            niveis.push_back(TTagOrdenacaoPath::opData);
        if (m_literal)
            niveis.push_back(TTagOrdenacaoPath::opLiteral);
    }
    TZIDeDFe *comp = m_config->Owner();
    for (const TTagOrdenacaoPath nivel : niveis) {
        switch (nivel) {
        case TTagOrdenacaoPath::opCNPJ: {
            QString d = digitos(cnpj);
            // The certificate is consulted only when the caller gave no digits. If that yields
            // none either, the level is dropped.
            if (d.isEmpty() && comp)
                d = digitos(comp->SSL().ObterCertCNPJ());
            if (!d.isEmpty())
                caminho = adiciona(caminho, d);
            break;
        }
        case TTagOrdenacaoPath::opIE: {
            const QString d = digitos(ie);
            if (!d.isEmpty())
                caminho = adiciona(caminho, d);
            break;
        }
        case TTagOrdenacaoPath::opModelo: {
            QString m = modelo;
            if (m.isEmpty() && comp)
                m = comp->NomeModeloDFe();
            caminho = adiciona(caminho, m);
            break;
        }
        case TTagOrdenacaoPath::opData: {
            // Callers without a document date may pass an invalid QDateTime; the files then go
            // under today's date.
            const QDateTime d = data.isValid() ? data : QDateTime::currentDateTime();
            const QString ano = d.toString(QStringLiteral("yyyy"));
            if (m_ano)
                caminho = adiciona(caminho, ano);
            if (m_mes) {
                const QString mes = d.toString(QStringLiteral("MM"));
                // Without a year level the month carries the year itself, so that the same month
                // of two years doesn't share a folder: March 2024 gives "2024/03" with the year on
                // and "202403" with it off.
                caminho = adiciona(caminho, m_ano ? mes : ano + mes);
                if (m_dia)
                    caminho = adiciona(caminho, d.toString(QStringLiteral("dd")));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral:
            // A base that already ends in the literal is not given it twice: "/d/Evento" with
            // "Evento" stays as it is.
            if (!literal.isEmpty() && !caminho.endsWith(literal))
                caminho = adiciona(caminho, literal);
            break;
        case TTagOrdenacaoPath::opNenhum:
            break;
        }
    }
    QDir().mkpath(caminho);
    return caminho;
}

// An empty download folder is set to PathSalvar here and remains so afterwards. With separation by
// name, only ASCII letters and digits of the name survive, which keeps separators and reserved
// characters out of the folder: "Loja & Filhos 2" becomes "LojaFilhos2".
QString TArquivosConf::baseDownload(const QString &nome)
{
    if (m_download.PathDownload.isEmpty())
        m_download.PathDownload = PathSalvar();
    if (m_download.SepararPorNome && !nome.isEmpty()) {
        QString limpo;
        for (QChar c : nome)
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
                limpo += c;
        return adiciona(m_download.PathDownload, limpo);
    }
    return m_download.PathDownload;
}

// The model is passed empty, so when that level is active MontarPath asks the component for its
// own model name.
QString TArquivosConf::ObterPathDownload(const QString &nome, const QString &cnpj, const QString &ie,
                                         const QDateTime &data)
{
    return MontarPath(baseDownload(nome), QStringLiteral("Down"), cnpj, ie, data, QString());
}

// The event type's name goes one level below whatever MontarPath built, and only while the literal
// switch is on. That last folder is new to the path, hence the second mkpath.
QString TArquivosConf::ObterPathEvento(TZIDeTipoEvento tipo, const QString &nome, const QString &cnpj,
                                       const QString &ie, const QDateTime &data)
{
    QString caminho = MontarPath(baseDownload(nome), QStringLiteral("Evento"), cnpj, ie, data, QString());
    if (m_literal)
        caminho = adiciona(caminho, TpEventoParaNome(tipo));
    QDir().mkpath(caminho);
    return caminho;
}

// Differs from ObterPathEvento in taking its base from the caller and, with the literal on, in
// ending with a slash: base "/d" gives "/d/Evento/", then the type's name and "/". With the
// literal off the path comes back just as MontarPath left it.
QString TArquivosConf::MontarPathEvento(const QString &base, TZIDeTipoEvento tipo, const QString &cnpj,
                                        const QString &ie, const QDateTime &data)
{
    QString caminho = MontarPath(base, QStringLiteral("Evento"), cnpj, ie, data, QString());
    if (m_literal) {
        if (!caminho.endsWith(QLatin1Char('/')))
            caminho += QLatin1Char('/');
        caminho += TpEventoParaNome(tipo) + QLatin1Char('/');
    }
    QDir().mkpath(caminho);
    return caminho;
}

// The source is not const because its path getters may fill in their defaults, so both objects end
// up with the same resolved folders.
void TArquivosConf::Copiar(TArquivosConf &o)
{
    m_pathSalvar = o.PathSalvar();
    m_pathSchemas = o.PathSchemas();
    setIniServicos(o.IniServicos());
    m_salvar = o.m_salvar;
    m_literal = o.m_literal;
    m_cnpj = o.m_cnpj;
    m_ie = o.m_ie;
    m_modelo = o.m_modelo;
    setSepararPorMes(o.m_mes);
    setSepararPorDia(o.m_dia);
    m_download = o.m_download;
    // The old levels must go first, or the copied ones would be appended after them. New items are
    // made for the copy, so the two lists share nothing.
    m_ordenacao.Clear();
    for (int i = 0; i < o.m_ordenacao.Count(); ++i)
        m_ordenacao.New()->Item = o.m_ordenacao.GetItem(i)->Item;
}

// Nothing is written when the configuration names no section. The paths go through their getters,
// so the ini receives resolved folders instead of blanks.
void TArquivosConf::SalvarIni(TZIDeIni &ini)
{
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    ini.EscreverString(s, QStringLiteral("PathSalvar"), PathSalvar());
    ini.EscreverString(s, QStringLiteral("PathSchemas"), PathSchemas());
    ini.EscreverString(s, QStringLiteral("IniServicos"), IniServicos());
    ini.EscreverBool(s, QStringLiteral("SalvarArq"), m_salvar);
    ini.EscreverBool(s, QStringLiteral("AdicionarLiteral"), m_literal);
    ini.EscreverBool(s, QStringLiteral("SepararPorCNPJ"), m_cnpj);
    ini.EscreverBool(s, QStringLiteral("SepararPorIE"), m_ie);
    ini.EscreverBool(s, QStringLiteral("SepararPorModelo"), m_modelo);
    ini.EscreverBool(s, QStringLiteral("SepararPorAno"), m_ano);
    ini.EscreverBool(s, QStringLiteral("SepararPorMes"), m_mes);
    ini.EscreverBool(s, QStringLiteral("SepararPorDia"), m_dia);
    // Written as the field stands, perhaps empty, since the fallback to PathSalvar is applied only
    // when a download path is asked for.
    ini.EscreverString(s, QStringLiteral("Download.PathDownload"), m_download.PathDownload);
    ini.EscreverBool(s, QStringLiteral("Download.SepararPorNome"), m_download.SepararPorNome);
}

// Each current value is handed over as the default for its key. The raw fields are used for that,
// not the getters, so loading doesn't itself fill in default folders.
void TArquivosConf::CarregarIni(const TZIDeIni &ini)
{
    const QString s = m_config->SessaoIni();
    if (s.isEmpty())
        return;
    m_pathSalvar = ini.LerString(s, QStringLiteral("PathSalvar"), m_pathSalvar);
    m_pathSchemas = ini.LerString(s, QStringLiteral("PathSchemas"), m_pathSchemas);
    setIniServicos(ini.LerString(s, QStringLiteral("IniServicos"), m_iniServicos));
    m_salvar = ini.LerBool(s, QStringLiteral("SalvarArq"), m_salvar);
    m_literal = ini.LerBool(s, QStringLiteral("AdicionarLiteral"), m_literal);
    m_cnpj = ini.LerBool(s, QStringLiteral("SepararPorCNPJ"), m_cnpj);
    m_ie = ini.LerBool(s, QStringLiteral("SepararPorIE"), m_ie);
    m_modelo = ini.LerBool(s, QStringLiteral("SepararPorModelo"), m_modelo);
    m_ano = ini.LerBool(s, QStringLiteral("SepararPorAno"), m_ano);
    setSepararPorMes(ini.LerBool(s, QStringLiteral("SepararPorMes"), m_mes));
    // Comes after the month so that the day has the last word: a file with month off and day on
    // ends with both on. The default passed here is the day as the month's setter has just left
    // it.
    setSepararPorDia(ini.LerBool(s, QStringLiteral("SepararPorDia"), m_dia));
    m_download.PathDownload = ini.LerString(s, QStringLiteral("Download.PathDownload"), m_download.PathDownload);
    m_download.SepararPorNome = ini.LerBool(s, QStringLiteral("Download.SepararPorNome"), m_download.SepararPorNome);
}
