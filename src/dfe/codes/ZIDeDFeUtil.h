#pragma once

#include "dfe/ssl/ZIDeDFeSSLClass.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Free routines shared by the NF-e, CT-e and MDF-e code: the 44-digit access
// key, its random numeric code, the signature template and reference URI, the
// responsible technician's hash, the municipality look-ups over the IBGE table,
// the address number and the field validators of the XML writers.
//
// Access key layout (positions from 1): cUF 1-2, YYMM 3-6, CNPJ or CPF 7-20
// (a CPF is "000" + its 11 digits), model 21-22, series 23-25, number 26-34,
// emission type 35, numeric code 36-43, check digit 44.
namespace ZIDeDFeUtil {

struct TUFInfo {
    QString Sigla;
    int Codigo = 0;
};
// The 27 states in their fixed order (AC 12 ... TO 17).
const std::vector<TUFInfo> &TabelaUF();
// The abbreviation of an IBGE state code; empty for a code outside the table.
QString SiglaDoCodigoUF(int codigo);
// The IBGE code of a state abbreviation ("PR" -> 41); 0 for none.
int CodigoDaSiglaUF(const QString &sigla);
// ".AC.AL. ... .TO.EX." (the states and "EX" for abroad).
const QString &ListaSiglasUF();
// The twenty forbidden numeric codes of length 7 or 8 (empty for other lengths),
// in the order 0, the repdigits 1..9, then the ascending runs starting at 1..9 and 0.
const std::vector<int> &CodigosNumericosProibidos(int tamanho);

// Check digit by modulo 11: weights first..last from the right, restarting at
// first; 11 - r, or 0 when r is 0 or 1.
int Modulo11(const QString &digitos, int primeiroPeso = 2, int ultimoPeso = 9);

// --- access key -----------------------------------------------------------
// codigoNumerico: -1 counts as 0, 0 draws a permitted code, below -1 becomes 0.
// digitoExtra: -1 for none; otherwise that digit plus the code cut to 7 digits.
QString GerarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &CNPJCPF, int serie, int numero,
                         int tipoEmissao, int codigoNumerico, int modelo, int digitoExtra = -1);
bool CalcularDigitoChave(int &digito, const QString &chave43);
bool ValidarChaveAcesso(const QString &chave);
QString FormatarChaveAcesso(const QString &chave);
int GerarCodigoNumerico(int numero, int tamanho = 8);
bool CodigoNumericoPermitido(int codigo, int numero, int tamanho = 8);
QString FormatarNumeroDocumento(const QString &numero);
QString FormatarNumeroDocumento(qint64 numero);

QString ExtrairModeloChave(const QString &chave);
int ExtrairCodigoUFChave(const QString &chave);
// 14 digits (CNPJ) or 11 digits (CPF) by model, series and emission type.
QString ExtrairCNPJCPFChave(const QString &chave);
int ExtrairSerieChave(const QString &chave);
// Raises ZAZOdAzududiza when the model part is not numeric.
int ExtrairCodigoNumericoChave(const QString &chave);
int ExtrairTipoEmissaoChave(const QString &chave);
// 0 for a text without digits.
int ExtrairDigitoChave(const QString &chave);

// --- signature ------------------------------------------------------------
bool XmlEstaAssinado(const QString &xml);
// The enveloped XML-DSig template on one line, its three value elements empty.
// The attribute texts come with their own leading blank (or are empty).
QString GerarModeloAssinatura(const QString &URI, bool comCertificado, const QString &atributosSignature,
                              TSSLDgst digest, const QString &atributosSignatureValue);
// The value of the Id attribute (idNome, "Id" when empty) at or after the first
// "<" + elemento. Raises EZIDeDFeException when its quotes are missing.
QString ObterURIReferencia(const QString &xml, const QString &elemento, const QString &idNome = QStringLiteral("Id"));
// The same over UTF-8 bytes.
QString ObterURIReferencia(const QByteArray &xml, const QString &elemento, const QString &idNome = QStringLiteral("Id"));
// Base64 of SHA-1(CSRT + chave), 28 characters.
QString CalcularHashCSRT(const QString &CSRT, const QString &chave);
// The group element (with its namespace) as a document of its own, keeping the
// input's XML declaration; empty when the group is absent.
QString ExtrairGrupoComNamespace(const QString &xml, const QString &grupo, const QString &ns);
// The input's "<?xml ... ?>" declaration, empty when it has none.
QString ObtemDeclaracaoXML(const QString &xml);

// --- municipalities -------------------------------------------------------
struct TMunicipioIBGE {
    int Codigo = 0;
    QString Municipio;
    QString UF;
};

// Where the municipality table comes from; the program installs one that reads
// its MUNICIPIOS reference table. A search that cannot run throws.
class IFonteMunicipiosIBGE
{
public:
    virtual ~IFonteMunicipiosIBGE() = default;
    virtual std::vector<TMunicipioIBGE> BuscarPorCodigo(int codigo) = 0;
    // Name compared without regard to case and accents, within the state.
    virtual std::vector<TMunicipioIBGE> BuscarPorNome(const QString &nome, const QString &uf) = 0;
};
void DefinirFonteMunicipiosIBGE(std::shared_ptr<IFonteMunicipiosIBGE> fonte);

// The shared IBGE table: keeps the cache-file name ("ZIDeIBGE.txt" by default)
// in a folder and answers through the installed source.
class VIVIvAZIR
{
public:
    QString CacheArquivo() const { return m_cache; }
    void setCacheArquivo(const QString &caminho) { m_cache = caminho; }
    // Raises EZIDeDFeException "Tabela de municípios do IBGE não disponível"
    // when no source is installed.
    std::vector<TMunicipioIBGE> BuscarPorCodigo(int codigo) const;
    std::vector<TMunicipioIBGE> BuscarPorNome(const QString &nome, const QString &uf) const;

private:
    QString m_cache;
};

VIVIvAZIR *ObterIBGECompartilhado(const QString &pasta);
void ObterMunicipioPorCodigo(int codigo, QString &municipio, const QString &pasta, bool levantarErros, QString &uf);
int ObterCodigoMunicipioPorNome(const QString &municipio, const QString &uf, const QString &pasta);

// "7" -> "007", "12" -> "012" when completar and all digits; else trimmed.
QString FormatarNumeroEndereco(bool completar, const QString &numero);

// --- field validators -----------------------------------------------------
bool ValidarCodigoUF(int codigo);
bool ValidarSiglaUF(const QString &sigla);
bool ValidarCodigoMunicipio(int codigo);
// 1 listed; 0 not listed but check digit right; -1 check digit wrong.
qint16 ValidarCodigoPais(int codigo);
bool ValidarCodigoListaServico(int codigo);
bool ValidarInscricaoSuframa(const QString &inscricao);
bool ValidarNVE(const QString &nve);
bool ValidarNumeroRE(const QString &numero);
bool ValidarNumeroDrawback(const QString &numero);
bool ValidarNumeroRECOPI(const QString &numero);
bool ValidarAnoMes(const QString &anoMes);
bool ValidarModeloNotaReferenciada(int modelo, double versao);
bool CNPJValido(const QString &documento);
bool CPFValido(const QString &documento);
bool CNPJouCPFValido(const QString &documento);
bool IEValida(const QString &inscricao, const QString &uf);
// Empty when valid, else the reason (GTIN-8/12/13/14 with its check digit).
QString ValidarGTIN(const QString &gtin);

// Year used by the RE and drawback windows; the clock by default.
void DefinirAnoAtual(int ano); // 0 restores the clock

} // namespace ZIDeDFeUtil
