from mpmath import mp, mpf, sqrt, log10
mp.dps=30
Q=[[1,2,0.5,4,3],[2,1,1.5,3,3],[0.25,4,2,1,5],[3,3,3,3,3]]
n=len(Q)
def tri(f, M):
    out=[]
    for i in range(len(M)):
        for j in range(i+1):
            out.append(float(f(M[j],M[i])))
    return out
eu=lambda x,y: sqrt(sum((mpf(a)-b)**2 for a,b in zip(x,y)))
mce=lambda x,y: sqrt(sum((mpf(a)-b)**2 for a,b in zip(x,y))/sum(1 for a,b in zip(x,y) if a>0 or b>0))
bc=lambda x,y: sum(abs(mpf(a)-b) for a,b in zip(x,y))/sum(mpf(a)+b for a,b in zip(x,y))
cb=lambda x,y: sum((abs(mpf(a)-b)/(mpf(a)+b) if a+b!=0 else 0) for a,b in zip(x,y))/len(x)
def cy(x,y):
    t=0
    for a,b in zip(x,y):
        a=mpf(a);b=mpf(b);s=a+b
        t+=(s*log10(s/2)-a*log10(b)-b*log10(a))/s
    return t/len(x)
for name,f in [('Euclidean',eu),('MeanCensored',mce),('BrayCurtis',bc),('Canberra',cb),('CYD',cy)]:
    print(name, ', '.join(repr(v) for v in tri(f,Q)))
# Canberra and CY are means over the attributes: two unrelated rows (6 rows,
# 5 columns) add two rows of distances and change none of the others.
# Canberra checked against scipy's (sum of the terms, 0/0 terms 0) divided by
# the number of columns.
Q6=Q+[[5,0.5,1,2,8],[0.5,2,2,1,0.25]]
from scipy.spatial.distance import canberra
for i in range(len(Q6)):
    for j in range(i+1):
        assert abs(canberra(Q6[j],Q6[i])/len(Q6[i]) - float(cb(Q6[j],Q6[i]))) < 1e-15
for name,f in [('Canberra6',cb),('CYD6',cy)]:
    print(name, ', '.join(repr(v) for v in tri(f,Q6)[10:]))
B=[[1,0,3,0,0,2,1,0],[0,0,2,5,0,1,1,0],[4,1,0,0,-1,0,2,2],[1,1,1,0,0,0,0,0]]
def counts(x,y):
    a=sum(1 for p,q in zip(x,y) if p>0 and q>0)
    b=sum(1 for p,q in zip(x,y) if p==0 and q>0)
    c=sum(1 for p,q in zip(x,y) if p>0 and q==0)
    d=sum(1 for p,q in zip(x,y) if p==0 and q==0)
    return map(mpf,(a,b,c,d))
def jac(x,y):
    a,b,c,d=counts(x,y); return 1-(a/(a+b+c) if a+b+c else 0)
def sor(x,y):
    a,b,c,d=counts(x,y); return 1-2*a/(2*a+b+c)
def sm(x,y):
    a,b,c,d=counts(x,y); return 1-(a+d)/(a+b+c+d)
def bub(x,y):
    a,b,c,d=counts(x,y); r=sqrt(a*d); return 1-(r+a)/(r+a+b+c)
for name,f in [('Jaccard',jac),('Sorenson',sor),('SimpleMatching',sm),('BUB',bub)]:
    print(name, ', '.join(repr(v) for v in tri(f,B)))
# BUB with a*d beyond 2^31: 2 rows, a=46341 both-present, d=46341 both-absent, b=1
a=46341;d=46341
x=[1]*a+[0]*d+[0]; y=[1]*a+[0]*d+[1]
A,Bc,C,D=counts(x,y); r=sqrt(A*D); print('BUBwide', repr(float(1-(r+A)/(r+A+Bc+C))), A*D>2**31)
# Pheloung
R=[[10,12,14],[100,80,90]]; T=[[12,11,20],[80,95,60]]
import statistics
v=[sum((mpf(a)-sum(map(mpf,row))/len(row))**2 for a in row)/len(row) for row in R]
sc=[]
for t in range(3):
    dm=min(sum((mpf(T[h][t])-R[h][u])**2/v[h] for h in range(2)) for u in range(3))
    val=10*(1-sqrt(dm/2)); sc.append((float(val), int(val)))
print('Pheloung', sc)
# CYD with absences (Cao et al. 1997): a zero abundance is taken as 0.1 in
# every term; a double zero adds 0 and still counts in the divisor. Checked
# against R's vegan 2.6-4 (Debian's r-cran-vegan): vegdist(Z, "cao") uses
# natural logarithms and divides by the attributes present in either row, so
# ours = vegan / ln(10) * present / all:
#   d <- as.matrix(vegdist(Z, "cao")); d[2,1] / log(10) * 3 / 4 etc.
#   gives 0.40768116306144658, 0.40552267628406069, 0.34152610087761931.
def cyz(x,y):
    t=0
    for a,b in zip(x,y):
        if a==0 and b==0: continue
        a=mpf(a) if a else mpf('0.1'); b=mpf(b) if b else mpf('0.1'); s=a+b
        t+=(s*log10(s/2)-a*log10(b)-b*log10(a))/s
    return t/len(x)
Z=[[1,0,3,0],[2,0,1,5],[0,0,4,2]]
print('CYDzeros', ', '.join(repr(v) for v in tri(cyz,Z)))
# CYD on a table of 60 sites and 10 attributes whose abundances are whole
# halves, zeros among them (H[i][j] = ((7 i + 3 j) mod 13) / 2 for i = 1..60,
# j = 1..10): the cells [2,1], [37,12]... below, as (row, column, value).
H=[[((7*i+3*j)%13)/2 for j in range(1,11)] for i in range(1,61)]
print('CYDhalves', [(i, j, float(cyz(H[j-1], H[i-1]))) for i, j in [(2, 1), (37, 12), (60, 1), (60, 59), (45, 45)]])
