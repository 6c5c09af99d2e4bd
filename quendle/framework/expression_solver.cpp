/*
 * Evaluates arithmetic text by splitting it into tokens, rewriting constants and minus signs,
 * reordering the tokens into postfix form and walking that form with a stack of values. The
 * postfix form is kept and reused until the expression changes, while the variable is read during
 * the walk, so a new variable value needs no new preparation. Errors travel as data: a bad word
 * stays in the list as an invalid token, and a misplaced operator or parenthesis ends the walk
 * with no value.
 */
#include "quendle/framework/expression_solver.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace GameScripts {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed, so "12x" fails although 12 was read. A number too large for
    // int fails through ec.
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    // from_chars also accepts words such as "inf" and "nan"; the finite check turns them away.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

std::string FloatText(float f) { return engine::Format("{0}", f); }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

}  // namespace

GRES_Token::GRES_Token(std::string t, TokenType kind) : token(std::move(t)), type(kind) {
    // A failed parse may already have written to tokenF, so it is set back to 0. Names such as
    // "pi" are invalid at this point and become valid when AnalyzeTokens replaces them.
    if (type == TokenType::Float) valid = ParseFloat(token, tokenF) || (tokenF = 0, false);
}

// Any character other than a parenthesis becomes an operator, even "=" or ","; ExecuteOperation
// has no rule for those and returns empty.
GRES_Token::GRES_Token(char c)
    : token(1, c), type(c == '(' || c == ')' ? TokenType::Parenthesis : TokenType::Operator) {}

GRES_Token::GRES_Token(int i) : token(std::to_string(i)), type(TokenType::Integer) {}

GRES_Token::GRES_Token(float f) : token(FloatText(f)), tokenF(f), type(TokenType::Float) {}

int GRES_Token::TI() const {
    if (type == TokenType::Integer) {
        int v = 0;
        return ParseInt(token, v) ? v : 0;
    }
    if (type == TokenType::Float) {
        float r = std::nearbyint(tokenF);
        // The upper bound is strict because 2147483648 is one past the largest int, and float
        // cannot hold 2147483647 exactly. Casting a value outside the range would be undefined, so
        // it gives 0.
        return std::isfinite(r) && r >= -2147483648.0f && r < 2147483648.0f ? static_cast<int>(r) : 0;
    }
    return 0;
}

float GRES_Token::TF() const {
    if (type == TokenType::Integer) {
        int v = 0;
        return ParseInt(token, v) ? static_cast<float>(v) : 0.0f;
    }
    if (type == TokenType::Float) return tokenF;
    return kNaN;
}

// "%" ranks above "*" and "/", so 10*7%4 takes 7%4 first and gives 10*3 = 30.
int GRES_Token::Precedence() const {
    if (token == "+" || token == "-") return 1;
    if (token == "*" || token == "/") return 2;
    if (token == "^") return 3;
    if (token == "%") return 4;
    return 99;
}

std::string GRES_Token::ToString() const {
    if (shortPrint) return token;
    switch (type) {
        case TokenType::Operator: return "op:" + token;
        case TokenType::Integer: return token + "I";
        case TokenType::Float: return FloatText(tokenF) + "F";
        case TokenType::Variable: return "v:" + token;
        case TokenType::Parenthesis: return "";
    }
    return token;
}

// "+" and "-" are not word characters, so an exponent is written without a sign: "1e3" stays one
// word.
bool GRES_Solver::TokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#' || c == '$' ||
           c == '.';
}

// strchr also finds the terminating zero of its list, so '\0' has to be ruled out first.
bool GRES_Solver::OperatorChar(char c) { return c != '\0' && std::strchr("%*+-/^", c) != nullptr; }

std::string GRES_Solver::StringifyTokenList(const std::vector<GRES_Token>& list, bool print, bool reverse) {
    std::string text = "[";
    for (size_t k = 0; k < list.size(); ++k) {
        const GRES_Token& t = reverse ? list[list.size() - 1 - k] : list[k];
        if (k) text += " _ ";
        text += t.ToString();
    }
    text += "]";
    if (print) engine::Log::Info(text);
    return text;
}

// Clearing ready makes the next Value() prepare again. Assigning infix directly does not, and an
// already prepared postfix form would stay in use.
void GRES_Solver::SetExpression(std::string expression) {
    infix = std::move(expression);
    ready = false;
}

GRES_Token GRES_Solver::MakeToken(const std::string& word) {
    // The size test keeps a lone "i" from being read as a number with no digits. "pi" also ends in
    // "i", but "p" is no integer, so it falls through and is kept as a word for the constant
    // lookup.
    if (word.size() > 1 && word.back() == 'i') {
        int v = 0;
        if (ParseInt(std::string_view(word).substr(0, word.size() - 1), v))
            return GRES_Token(word.substr(0, word.size() - 1), TokenType::Integer);
    }
    // Whatever follows "$" is dropped, so all names refer to the one variable.
    if (word.front() == '$') return GRES_Token("$", TokenType::Variable);
    return GRES_Token(word, TokenType::Float);
}

void GRES_Solver::SeparateTokens() {
    const char* blank = " \t\n\r\f\v";
    size_t first = infix.find_first_not_of(blank);
    size_t last = infix.find_last_not_of(blank);
    infix = first == std::string::npos ? std::string() : infix.substr(first, last - first + 1);
    tokens.clear();
    std::string word;
    auto flush = [&] {
        // MakeToken looks at the first character, so it must not be given an empty word.
        if (!word.empty()) tokens.push_back(MakeToken(word));
        word.clear();
    };
    for (char c : infix) {
        if (TokenChar(c)) {
            word += c;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            flush();
        } else {
            flush();
            tokens.emplace_back(c);
        }
    }
    // The last word has no character after it to end it.
    flush();
    if (debugMode) {
        engine::Log::Info("Separate Tokens:");
        StringifyTokenList(tokens, true, false);
    }
}

void GRES_Solver::AnalyzeTokens() {
    if (tokens.empty()) tokens.emplace_back(std::string("0"), TokenType::Integer);
    struct Constant {
        const char* name;
        float value;
    };
    static const Constant constants[] = {{"pi", 3.1415927f},       {"halfpi", 1.5707964f}, {"twopi", 6.2831855f},
                                         {"quarterpi", 0.7853982f}, {"e", 2.7182817f}};
    for (GRES_Token& t : tokens) {
        if (t.type != TokenType::Float) continue;
        // The lowered text is a copy, so replacing t inside the inner loop does not disturb the
        // comparisons that follow.
        const std::string lower = Lower(t.token);
        for (const Constant& c : constants)
            if (lower == c.name) t = GRES_Token(c.value);
    }
    // A leading minus has no token before it, so the loop further down cannot handle it. "-5+2"
    // becomes -5 + 2. Before anything that is not a valid number it becomes a factor: "-$+4" turns
    // into -1*$+4, which is 1 when the variable is 3.
    if (tokens.size() >= 2 && tokens[0].token == "-") {
        const GRES_Token& second = tokens[1];
        if (second.type == TokenType::Integer && second.valid) {
            // The negated token is built before the erase, because second refers to an element
            // that the erase removes.
            GRES_Token negated(-second.TI());
            tokens.erase(tokens.begin(), tokens.begin() + 2);
            tokens.insert(tokens.begin(), negated);
        } else if (second.type == TokenType::Float && second.valid) {
            GRES_Token negated(-second.tokenF);
            tokens.erase(tokens.begin(), tokens.begin() + 2);
            tokens.insert(tokens.begin(), negated);
        } else {
            tokens[0] = GRES_Token(-1.0f);
            tokens.insert(tokens.begin() + 1, GRES_Token('*'));
        }
    }
    // Walking from right to left means edits at i and beyond do not shift the tokens still to be
    // visited, and it resolves runs of signs: in "2*--3" the inner minus gives -3 and the outer
    // one 3. A minus counts as a sign only after an operator or "(".
    for (size_t i = tokens.size() >= 2 ? tokens.size() - 2 : 0; i >= 1 && i < tokens.size(); --i) {
        if (tokens[i].token != "-") continue;
        const GRES_Token& before = tokens[i - 1];
        if (!(before.IsOp() || before.token == "(")) continue;
        tokens.erase(tokens.begin() + static_cast<long>(i));
        GRES_Token& next = tokens[i];
        if (next.type == TokenType::Integer || next.type == TokenType::Float) {
            if (next.valid) next = GRES_Token(next.type == TokenType::Integer ? -static_cast<float>(next.TI()) : -next.TF());
        } else if (next.type == TokenType::Variable) {
            // The closing parenthesis goes in first, while i still marks the variable. The pair
            // keeps the factor together: with the variable at 3, "2^-$" becomes 2^(-1*3) = 0.125,
            // whereas without it the power would take only the -1.
            tokens.insert(tokens.begin() + static_cast<long>(i) + 1, GRES_Token(')'));
            tokens.insert(tokens.begin() + static_cast<long>(i), {GRES_Token('('), GRES_Token(-1.0f), GRES_Token('*')});
        } else if (next.token == "(") {
            // The whole group is wrapped, so "2*-(1+2)" becomes 2*(-1*(1+2)) = -6.
            size_t end = ParenthesisEnd(i);
            tokens.insert(tokens.begin() + static_cast<long>(end), GRES_Token(')'));
            tokens.insert(tokens.begin() + static_cast<long>(i), {GRES_Token('('), GRES_Token(-1.0f), GRES_Token('*')});
        }
    }
    if (debugMode) {
        engine::Log::Info("Fix Tokens:");
        StringifyTokenList(tokens, true, false);
    }
}

size_t GRES_Solver::ParenthesisEnd(size_t open) const {
    int depth = 0;
    // In "(1+(2))" the first ")" brings the depth back to 1 and the second to 0 at index 6, so the
    // result is 7.
    for (size_t k = open; k < tokens.size(); ++k) {
        if (tokens[k].token == "(") ++depth;
        if (tokens[k].token == ")" && --depth == 0) return k + 1;
    }
    return tokens.size();
}

// Operands go straight to the output while operators wait on a stack until one that binds no
// tighter arrives: "2+3*4" becomes 2 3 4 * +.
void GRES_Solver::MakePostfix() {
    std::vector<GRES_Token> out;
    std::vector<GRES_Token> stack;
    _unbalanced = false;
    for (const GRES_Token& t : tokens) {
        if (t.token == "(") {
            stack.push_back(t);
        } else if (t.token == ")") {
            while (!stack.empty() && stack.back().token != "(") {
                out.push_back(stack.back());
                stack.pop_back();
            }
            // The surplus ")" leaves no trace in the output, so the flag is what tells Value()
            // about it.
            if (stack.empty())
                _unbalanced = true;
            else
                stack.pop_back();
        } else if (t.IsOp()) {
            // Equal precedence pops, which makes 8-3-2 equal (8-3)-2 = 3. A "^" does not pop
            // another "^", so 2^3^2 is 2^9 = 512.
            while (!stack.empty() && stack.back().token != "(" &&
                   ((stack.back().token != "^" && stack.back().Precedence() >= t.Precedence()) ||
                    (stack.back().token == "^" && t.token != "^"))) {
                out.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(t);
        } else if (!t.IsEmpty()) {
            out.push_back(t);
        }
        if (debugMode)
            engine::Log::Info(t.token + " -> " + StringifyTokenList(out, false, false) + " - " +
                              StringifyTokenList(stack, false, true));
    }
    // An unclosed "(" is moved to the output too, where Value() treats it as an operator and fails
    // on it.
    while (!stack.empty()) {
        out.push_back(stack.back());
        stack.pop_back();
    }
    postfix = std::move(out);
    if (debugMode) StringifyTokenList(*postfix, true, false);
    ready = true;
}

// The order matters: MakePostfix treats each operator as taking two operands, so sign minuses must
// be rewritten before it runs.
void GRES_Solver::Prepare() {
    SeparateTokens();
    AnalyzeTokens();
    MakePostfix();
}

std::optional<float> GRES_Solver::Operand(const GRES_Token& t) const {
    if (t.type == TokenType::Variable) return variable;
    // A malformed word holds tokenF 0; returning empty keeps it from counting as a real zero.
    if (!t.IsNumber() || !t.valid) return std::nullopt;
    return t.TF();
}

std::optional<float> GRES_Solver::ExecuteOperation(const std::string& op, float a, float b) const {
    float r = 0;
    if (op == "+") r = a + b;
    else if (op == "-") r = a - b;
    else if (op == "*") r = a * b;
    else if (op == "/") {
        if (b == 0) return std::nullopt;
        r = a / b;
    } else if (op == "^") r = std::pow(a, b);
    else if (op == "%") {
        if (b == 0) return std::nullopt;
        // The remainder takes the sign of the left operand, so -7%3 is -1.
        r = std::fmod(a, b);
    } else return std::nullopt;
    // Catches overflow, and powers with no real result such as (-8)^0.5.
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

std::optional<float> GRES_Solver::Value() {
    if (!postfix || !ready) Prepare();
    std::vector<GRES_Token> list = *postfix;
    if (printPostfix) StringifyTokenList(list, true, false);
    std::optional<float> result;
    bool malformed = _unbalanced;
    // Values in front of the walk; operators take the two nearest.
    std::vector<std::optional<float>> values;
    for (const GRES_Token& t : list) {
        if (malformed) break;
        if (t.type == TokenType::Operator || t.type == TokenType::Parenthesis) {
            if (values.size() < 2 || !values[values.size() - 2] || !values.back()) {
                malformed = true;
                break;
            }
            // The right operand was pushed last and comes off first: 8 2 / must give 8/2 = 4.
            float b = *values.back();
            values.pop_back();
            float a = *values.back();
            values.pop_back();
            std::optional<float> r = ExecuteOperation(t.token, a, b);
            if (debugMode)
                engine::Log::Info(engine::Format("{0}   {1}, {2} - {0} = {3}", t.token, a, b, r ? *r : kNaN));
            if (!r) {
                malformed = true;
                break;
            }
            values.push_back(r);
        } else {
            values.push_back(Operand(t));
        }
    }
    // Exactly one value must remain. "2 3" leaves two and "()" leaves none, so neither has a
    // result.
    if (!malformed && values.size() == 1 && values.front()) result = values.front();
    lastEvaluation = result ? *result : kNaN;
    return result;
}

float GRES_Solver::Evaluate() {
    std::optional<float> v = Value();
    return v ? *v : kNaN;
}

}  // namespace GameScripts
